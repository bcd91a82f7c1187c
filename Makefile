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

demo: build
	@scripts/demo.sh $(BUILD)

# The real-mode MS-DOS programs: $(BUILD)/dos/INSTALL.EXE, SFXSTUB.EXE and the
# DOSBox test helpers.
.PHONY: dos
dos: setup
	cmake -S src/platform/dos -B $(BUILD)/dos $(GENERATOR)
	cmake --build $(BUILD)/dos

# The demo installer for MS-DOS in a DOSBox window: A: holds INSTALL.EXE, C: is empty
# (both in $(BUILD)/dos-demo).
.PHONY: dos-demo
dos-demo: build dos
	@scripts/dos_demo.sh $(BUILD)

# Benchmarks, not part of the tests: the host installer joining a 1 GiB product
# against cat, and its peak memory.
.PHONY: bench
bench: build
	@bench/join.sh $(BUILD)

freestanding-check:
	@scripts/freestanding_check.sh

test: build freestanding-check
	cd $(BUILD) && ctest --output-on-failure

clean:
	rm -rf $(BUILD)
