# Entry points for people and CI. CMake does the building.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all setup build demo test freestanding-check clean

all: build

setup:
	@scripts/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD)

# The demo needs the packer and, beside it, the host installer and extractor stubs: a
# few of the build's programs, not its tests.
DEMO_TARGETS := tailpack installer sfx_stub
demo:
	@echo "make demo: building tailpack and the host stubs; a first build takes about 6 minutes on 2 cores, later ones seconds."
	@$(MAKE) --no-print-directory setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target $(DEMO_TARGETS)
	@scripts/demo.sh $(BUILD)

# The real-mode MS-DOS programs: $(BUILD)/dos/INSTALL.EXE, SFXSTUB.EXE and the
# DOSBox test helpers.
.PHONY: dos
dos: setup $(BUILD)/dos/CMakeCache.txt
	cmake --build $(BUILD)/dos

$(BUILD)/dos/CMakeCache.txt:
	cmake -S dos -B $(BUILD)/dos $(GENERATOR)

# The demo installer for MS-DOS in a DOSBox window, through `tailpack try --dos`: A: holds
# INSTALL.EXE, C: is empty (scratch folders, kept and named at the end). KEYS=FILE runs it
# headless instead, typing the keys in FILE. It needs tailpack, the DOS installer and
# extractor, the demo's DOS programs and, for KEYS, the key feeder.
DOS_DEMO_TARGETS := dos_install dos_sfxstub dos_starfall dos_paintbox dos_keyfeed
.PHONY: dos-demo
dos-demo:
	@echo "make dos-demo: building tailpack and the demo's DOS programs; a first build takes about 5 minutes on 2 cores."
	@$(MAKE) --no-print-directory setup $(BUILD)/CMakeCache.txt $(BUILD)/dos/CMakeCache.txt
	cmake --build $(BUILD) --target tailpack
	cmake --build $(BUILD)/dos --target $(DOS_DEMO_TARGETS)
	@scripts/dos_demo.sh $(if $(KEYS),--keys $(KEYS)) $(BUILD)

# Benchmarks, not part of the tests: the host installer joining a 1 GiB product
# against cat, with and without the checksum check, and its peak memory; the DOS
# installer's memory and stack in DOSBox.
.PHONY: bench
bench: build
	@bench/join.sh $(BUILD)
	@bench/dos_memory.sh $(BUILD)

# DOSBox benchmarks: the DOS installer joining 8 MB with and without the checksum check;
# the MS-DOS extractor's speed in emulated instructions per byte (DOSBox at a fixed
# emulated speed), and its size.
.PHONY: bench-dos
bench-dos: build dos
	@bench/dos_join.sh $(BUILD)
	@bench/dos_extractor.sh $(BUILD)

# The MS-DOS installers' archives against zip -9 and 7-Zip: sizes and packing times on the
# demo, 300 small files and 150 MB of programs and documents (several minutes).
.PHONY: bench-compression
bench-compression: build dos
	@bench/compression.sh $(BUILD)

freestanding-check:
	@scripts/freestanding_check.sh

test: build freestanding-check
	cd $(BUILD) && ctest --output-on-failure

# The host tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build
# of their own (unoptimised, to build fast); any report fails. The DOSBox tests run in
# make test only. .ci/run runs both.
SANITIZE_BUILD ?= build-asan
SANITIZER_OPTIONS := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
.PHONY: test-sanitize
test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTAILPACK_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && $(SANITIZER_OPTIONS) ctest --output-on-failure -LE dosbox

# Fuzz targets (clang's libFuzzer) in a build of their own, each run FUZZ_SECONDS over
# a seed corpus that tailpack builds and the corpus kept in fuzz/corpus, into which each
# run merges what it finds, minimised.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz: build
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) $(GENERATOR)
	cmake --build $(FUZZ_BUILD)
	@fuzz/run.sh $(BUILD) $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
