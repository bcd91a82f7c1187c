/*
 * ReadManifest fills a Manifest from a TOML file by way of ManifestReader. Read parses the text; a
 * syntax error is thrown at once as a single message. ReadTop then reads the top keys, the stub
 * paths, the screens and each [[product]] table, and CheckOutput tests the output path against
 * every input file that ExistingPath and ReadStubs recorded, so it has to run after ReadTop. Every
 * other mistake is added to errors_ with its place, and reading goes on, so one run reports them
 * all, sorted by line, in one ManifestError. The command line's overrides replace the target,
 * compression and output, and screens_only skips the stubs and the output.
 */
#include "tailpack/manifest.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <span>
#include <string_view>

#include "dos_extractor/dos_name_rule.h"
#include "library_io/file_bytes.h"
#include "library/format.h"
#include "tailpack/dos_name_suggestion.h"
#include "tailpack/output_check.h"
#include "tailpack/program_directory.h"
#include "tailpack/toml_source.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// Required space is stored in ProductInfo's int32 bytes field, so this is its largest value.
constexpr std::int64_t kMaxRequiredSpace = std::numeric_limits<std::int32_t>::max();

// The keys CheckKeys accepts at the top level; any other key is reported with a near suggestion.
constexpr std::array<std::string_view, 8> kTopKeys{"target",       "output",        "installer_stub", "extractor_stub",
                                                   "title_screen", "notice_screen", "compression",    "product"};
constexpr std::array<std::string_view, 10> kProductKeys{"base",     "title", "version",    "required_space",
                                                        "directory", "run",  "document",   "files",
                                                        "piece_size", "hidden"};

// Only ASCII letters change; used to show the upper-case form of a base name in a message.
std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A DOS directory path as the destination dialog offers it: names of up to eight
// characters with an extension of up to three, joined by backslashes; one leading "$" is
// dropped by the dialog. The names are held to the rule for the paths the DOS extractor
// creates.
std::optional<std::string> DirectoryRefusal(std::string_view directory) {
  // The "$" is dropped first, so a directory of just "$" is empty and has nothing to refuse.
  if (directory.starts_with('$')) directory.remove_prefix(1);
  // An empty directory is accepted here; the dialog then has nothing to offer.
  if (directory.empty()) return std::nullopt;
  constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
  const auto holds = [&](char c) {
    return "holds \"" + std::string(1, c) + "\"; a DOS name has upper-case letters, digits and " +
           std::string(kPunctuation);
  };
  // The dialog and the installer know only the backslash.
  if (const std::size_t slash = directory.find('/'); slash != std::string_view::npos) return holds('/');
  const std::string empty_name = "has an empty name between backslashes, or one at its start or end";
  // A trailing backslash is refused here, before CheckDosName looks at the names.
  if (EndsInSeparator(directory.data(), static_cast<std::uint16_t>(directory.size()))) return empty_name;
  const DosNameCheck check = CheckDosName(directory.data(), static_cast<std::uint16_t>(directory.size()));
  // The component at fault, taken from the positions CheckDosName reports, is named in several of
  // the messages.
  const std::string name(directory.substr(check.component_start, check.component_end - check.component_start));
  switch (check.fault) {
    case DosNameFault::kNone:
    // kEmpty cannot mean an empty directory here, since that returned above, so it is accepted
    // like kNone.
    case DosNameFault::kEmpty:
      return std::nullopt;
    case DosNameFault::kAbsolute:
    case DosNameFault::kEmptyComponent:
      return empty_name;
    case DosNameFault::kLeavesDirectory:
    case DosNameFault::kNotEightThree:
      return "names \"" + name + "\", which is no DOS name of up to 8 characters and a 3-character extension";
    case DosNameFault::kDriveLetter:
    case DosNameFault::kLowerCase:
    case DosNameFault::kCharacter:
      return holds(directory[check.at]);
    case DosNameFault::kDevice:
      return "names \"" + name + "\", which DOS opens as a device";
    case DosNameFault::kTooLong:
      return "is longer than " + std::to_string(kMaxDosPath) + " characters";
  }
  // Reached only by a fault value that none of the cases above lists.
  return std::nullopt;
}

class ManifestReader {
 public:
  // Relative paths in the manifest are taken from the manifest's own folder.
  ManifestReader(Manifest& manifest, const ManifestOverrides& overrides)
      : manifest_(manifest), overrides_(overrides), folder_(manifest.file.parent_path()) {}

  void Read() {
    const Bytes bytes = ReadFileBytes(manifest_.file);
    // The text is kept in source_ so that escape hints and positions inside strings can be read
    // from it later.
    source_.assign(bytes.begin(), bytes.end());
    const std::string_view text = source_;
    toml::table table;
    try {
      table = toml::parse(text, manifest_.file.string());
    } catch (const toml::parse_error& error) {
      // A syntax error stops reading at once: it is thrown alone, without the gathered errors, and
      // with the escape hint when the parser's description names an escape sequence.
      const SourcePosition at = PositionOf(error.source());
      std::string message(error.description());
      if (message.find("escape sequence") != std::string::npos) message += EscapeHint(at);
      throw ManifestError({Located(manifest_, at, message)});
    }
    ReadTop(table);
    // CheckOutput must come after ReadTop, because it needs the final output and every recorded
    // input path.
    if (!overrides_.screens_only) CheckOutput(table);
    if (errors_.empty()) return;
    // In the order of the manifest's lines; mistakes without a place first.
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const auto& a, const auto& b) { return a.first.line < b.first.line; });
    std::vector<std::string> messages;
    for (const auto& [at, message] : errors_) messages.push_back(Located(manifest_, at, message));
    throw ManifestError(messages);
  }

 private:
  void Error(SourcePosition at, const std::string& message) { errors_.emplace_back(at, message); }

  // In a double-quoted TOML string a backslash starts an escape, so a DOS path written
  // there fails; the hint shows the two ways to write it, with the text of the string at
  // fault when it can be told.
  std::string EscapeHint(SourcePosition at) const {
    const std::string general =
        "; in \"...\" a backslash starts an escape: write a DOS path in single quotes, 'GAMES\\GALAXY', "
        "or double each backslash, \"GAMES\\\\GALAXY\"";
    // Without the quoted text at the error's place, the general hint is given.
    const std::optional<std::string_view> quoted = QuotedTextAround(source_, at);
    if (!quoted) return general;
    const std::string_view text = *quoted;
    // Quotes or escapes already doubled inside would read otherwise in single quotes.
    if (text.find('\'') != std::string_view::npos || text.find("\\\\") != std::string_view::npos) return general;
    std::string doubled;
    // For example, the text GAMES\GALAXY is offered as 'GAMES\GALAXY' or as "GAMES\\GALAXY".
    for (const char c : text) doubled += c == '\\' ? "\\\\" : std::string(1, c);
    return "; in \"...\" a backslash starts an escape: write '" + std::string(text) +
           "' (single quotes keep backslashes) or \"" + doubled + "\"";
  }

  // Reports the keys that are not in allowed, suggesting a near one.
  void CheckKeys(const toml::table& table, std::span<const std::string_view> allowed, const std::string& where) {
    for (const auto& [at, message] : UnknownKeys(table, allowed, where)) Error(at, message);
  }

  // An absent key gives nothing with no error, and a key of another type gives nothing with an
  // error; callers use table.contains to tell the two apart, so a mistake is never reported twice.
  std::optional<std::string> String(const toml::table& table, std::string_view key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    if (const auto* value = node->as_string()) return value->get();
    Error(PositionOf(node->source()), "\"" + std::string(key) + "\" must be a text in quotes");
    return std::nullopt;
  }

  SourcePosition At(const toml::table& table, std::string_view key) {
    const toml::node* node = table.get(key);
    return node ? PositionOf(node->source()) : SourcePosition{};
  }

  fs::path Resolve(const std::string& path) const {
    // An absolute path is kept as it is; both kinds are lexically normalized, so "a/../b.toml"
    // becomes "b.toml".
    return (fs::path(path).is_absolute() ? fs::path(path) : folder_ / path).lexically_normal();
  }

  // A path from the manifest that must name an existing file (or folder, when allowed).
  std::optional<fs::path> ExistingPath(const toml::table& table, std::string_view key, bool folder_allowed) {
    const std::optional<std::string> value = String(table, key);
    if (!value) return std::nullopt;
    const fs::path path = Resolve(*value);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
      Error(At(table, key), std::string(key) + " \"" + *value + "\" does not exist");
      return std::nullopt;
    }
    if (!fs::is_regular_file(status) && !(folder_allowed && fs::is_directory(status))) {
      Error(At(table, key), std::string(key) + " \"" + *value + "\" is not a " +
                                (folder_allowed ? "folder or a file" : "regular file"));
      return std::nullopt;
    }
    // Every accepted path is recorded as an input, so that CheckOutput can refuse an output that
    // would overwrite it.
    inputs_.push_back({"the " + std::string(key), path});
    return path;
  }

  // A screen: a 4000-byte image when the name ends in .bin, screen markup otherwise.
  std::optional<ScreenImage> Screen(const toml::table& table, std::string_view key) {
    const std::optional<fs::path> path = ExistingPath(table, key, false);
    if (!path) return std::nullopt;
    const Bytes bytes = ReadFileBytes(*path);
    std::string extension = path->extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    ScreenImage image{};
    // The extension is compared in lower case, so "TITLE.BIN" is also read as a raw image.
    if (extension == ".bin") {
      if (bytes.size() != image.size()) {
        // String cannot give nothing here, since ExistingPath has already read the same key as a
        // text.
        Error(At(table, key), std::string(key) + " \"" + *String(table, key) + "\" has " +
                                  std::to_string(bytes.size()) +
                                  " bytes; a screen image has 4000 (80 by 25 cells of two bytes)");
        return std::nullopt;
      }
      std::copy(bytes.begin(), bytes.end(), image.begin());
      return image;
    }
    try {
      return ConvertScreenText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const ScreenTextError& error) {
      Error(At(table, key), std::string(key) + " \"" + *String(table, key) + "\", " + error.what());
      return std::nullopt;
    }
  }

  // Bytes, "1440K", "2M"; "auto" when auto_allowed is set (gives nothing, auto is set).
  std::optional<std::uint64_t> Size(const toml::table& table, std::string_view key, std::uint64_t maximum,
                                    bool* auto_space) {
    // "1440K" gives 1474560. A negative integer, an unparsable text or a value of any other type
    // is refused. 0 is refused only when auto_space is null, so required_space may be 0, which
    // means no check. Each refusal returns nothing, and the caller's field keeps its default.
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    std::optional<std::uint64_t> size;
    if (const auto* number = node->as_integer()) {
      if (number->get() >= 0) size = static_cast<std::uint64_t>(number->get());
    } else if (const auto* text = node->as_string()) {
      // "auto" is recognised only when a flag is given; for piece_size it goes on to ParseSize and
      // is refused.
      if (auto_space && text->get() == "auto") {
        *auto_space = true;
        return std::nullopt;
      }
      size = ParseSize(text->get());
    }
    const std::string forms = auto_space ? "a number of bytes, a size such as \"1500K\", or \"auto\""
                                         : "a number of bytes or a size such as \"1440K\"";
    if (!size)
      Error(PositionOf(node->source()), std::string(key) + " must be " + forms);
    else if (*size > maximum)
      Error(PositionOf(node->source()),
            std::string(key) + " " + std::to_string(*size) + " is above the largest, " + std::to_string(maximum));
    else if (*size == 0 && !auto_space)
      Error(PositionOf(node->source()), std::string(key) + " must be above 0");
    else
      return size;
    return std::nullopt;
  }

  void ReadTop(const toml::table& table) {
    CheckKeys(table, kTopKeys, "");

    if (const std::optional<std::string> target = String(table, "target")) {
      if (*target == "host")
        manifest_.target = Target::kHost;
      else if (*target == "dos")
        manifest_.target = Target::kDos;
      else
        Error(At(table, "target"), "target \"" + *target + "\" is neither \"host\" nor \"dos\"");
    }
    // The manifest's own target is kept before the override for CheckOutput, which refuses a
    // --target that would overwrite the manifest's output.
    named_target_ = manifest_.target;
    if (overrides_.target) manifest_.target = *overrides_.target;

    if (const std::optional<std::string> compression = String(table, "compression")) {
      if (const std::optional<Compression> parsed = ParseCompression(*compression))
        manifest_.compression = *parsed;
      else
        Error(At(table, "compression"), "compression \"" + *compression + "\" is none of \"best\", \"fast\" and \"store\"");
    }
    if (overrides_.compression) manifest_.compression = *overrides_.compression;

    // -o wins over the manifest's "output". A missing output is an error unless screens_only is
    // set; an "output" of the wrong type was already reported by String.
    if (overrides_.output)
      manifest_.output = *overrides_.output;
    else if (const std::optional<std::string> output = String(table, "output"))
      manifest_.output = Resolve(*output);
    else if (!table.contains("output") && !overrides_.screens_only)
      Error({}, "no \"output\": name the installer file to write");
    if (!manifest_.output.empty() && fs::is_directory(manifest_.output))
      Error(At(table, "output"), "output \"" + manifest_.output.string() + "\" is a folder");

    // ReadStubs runs after the target override, since the default stub paths depend on the final
    // target.
    if (!overrides_.screens_only) ReadStubs(table);

    // A title screen is required even when only the screens are wanted.
    if (!table.contains("title_screen"))
      Error({}, "no \"title_screen\": the installer needs its title screen (INSTALL.BIN)");
    else if (const auto image = Screen(table, "title_screen"))
      manifest_.title_screen = *image;
    // A faulty notice screen leaves the optional empty, with the mistake recorded.
    if (table.contains("notice_screen")) manifest_.notice_screen = Screen(table, "notice_screen");

    const toml::node* products = table.get("product");
    const toml::array* array = products ? products->as_array() : nullptr;
    if (products == nullptr)
      Error({}, "no product: add a [[product]] table for each product");
    else if (array == nullptr || !array->is_array_of_tables())
      Error(PositionOf(products->source()), "\"product\" must be written as [[product]] tables");
    else
      ReadProducts(*array);
  }

  void ReadStubs(const toml::table& table) {
    const bool dos = manifest_.target == Target::kDos;
    // The default stubs lie beside the running program, under dos/ for the MS-DOS target; the
    // member pointer picks which Manifest field each one sets.
    const fs::path beside = ProgramDirectory();
    const struct {
      std::string_view key;
      fs::path default_path;
      fs::path Manifest::*field;
      const char* what;
    } stubs[] = {
        {"installer_stub", dos ? beside / "dos" / "INSTALL.EXE" : beside / "INSTALL", &Manifest::installer_stub,
         dos ? "the DOS installer (make dos builds it)" : "the host installer (make build builds it)"},
        {"extractor_stub", dos ? beside / "dos" / "SFXSTUB.EXE" : beside / "sfx_stub", &Manifest::extractor_stub,
         dos ? "the DOS extractor (make dos builds it)" : "the host extractor (make build builds it)"},
    };
    for (const auto& stub : stubs) {
      if (table.contains(stub.key)) {
        if (const auto path = ExistingPath(table, stub.key, false)) manifest_.*stub.field = *path;
      } else if (fs::is_regular_file(stub.default_path)) {
        manifest_.*stub.field = stub.default_path;
        inputs_.push_back({"the " + std::string(stub.key), stub.default_path});
      } else {
        Error({}, std::string(stub.key) + " " + stub.default_path.string() + " does not exist: build " + stub.what +
                      ", or name one with \"" + std::string(stub.key) + "\"");
      }
    }
  }

  void ReadProducts(const toml::array& array) {
    std::size_t number = 0;
    // Products are numbered from 1. The error for too many is given once, at the first extra
    // product, and every product is still read, so their other mistakes are reported too.
    for (const toml::node& node : array) {
      ++number;
      // The earlier is_array_of_tables check means each element here is a table.
      const toml::table& table = *node.as_table();
      const SourcePosition at = PositionOf(table.source());
      if (number == kMaxProducts + 1)
        Error(at, "an eighth product: the installer offers at most seven, and never the eighth");
      ReadProduct(table, at, number);
    }
  }

  void ReadProduct(const toml::table& table, SourcePosition at, std::size_t number) {
    const std::string where = " in product " + std::to_string(number);
    CheckKeys(table, kProductKeys, where);
    ProductSpec product;
    product.at = at;

    // The base is stored only when it is upper case, short enough and passes CheckBaseName; the
    // duplicate check compares only stored bases, so a refused base is never reported again as a
    // duplicate.
    if (const auto base = String(table, "base")) {
      const bool lower_case = std::any_of(base->begin(), base->end(), [](char c) { return c >= 'a' && c <= 'z'; });
      if (lower_case)
        Error(At(table, "base"), "base name \"" + *base +
                                     "\" has lower-case letters; the installer only finds "
                                     "members whose names are upper case: write \"" + UpperCase(*base) + "\"");
      else if (base->size() > kMaxBaseName)
        Error(At(table, "base"), "base name \"" + *base + "\" has " + std::to_string(base->size()) +
                                     " characters; at most 8, so that " + *base + ".X01 fits a member name of 12");
      else
        try {
          CheckBaseName(*base);
          product.info.base = *base;
        } catch (const std::runtime_error& error) {
          Error(At(table, "base"), error.what());
        }
      for (const ProductSpec& other : manifest_.products)
        if (!product.info.base.empty() && other.info.base == product.info.base)
          Error(At(table, "base"), "base name \"" + *base + "\" is used by an earlier product as well");
    } else if (!table.contains("base")) {
      Error(at, "product " + std::to_string(number) + " has no \"base\", the name of its members (BASE.X00 ...)");
    }

    const struct {
      std::string_view key;
      std::string ProductInfo::*field;
    } texts[] = {{"title", &ProductInfo::title},
                 {"version", &ProductInfo::version},
                 {"directory", &ProductInfo::directory},
                 {"run", &ProductInfo::run},
                 {"document", &ProductInfo::document}};
    for (const auto& text : texts)
      if (const auto value = String(table, text.key)) product.info.*text.field = *value;
    // Each text field is encoded as a trial. Its key is found by matching the field's address with
    // the product's members, and an error offset is turned into a place inside the quoted string.
    for (const TextField& field : InfoTextFields(product.info)) {
      try {
        EncodeTextField(field);
      } catch (const TextFieldError& error) {
        const auto key = std::find_if(std::begin(texts), std::end(texts),
                                      [&](const auto& text) { return &(product.info.*text.field) == &field.value; });
        const SourcePosition value_at = At(table, key->key);
        Error(error.offset() == std::string::npos ? value_at : PlaceInString(source_, value_at, error.offset()), error.what());
      }
    }
    // A refused directory gets a fitting DOS name as a suggestion when FittingDosName can make
    // one.
    if (const auto refusal = DirectoryRefusal(product.info.directory)) {
      const auto fitting = FittingDosName(product.info.directory);
      Error(At(table, "directory"), "directory \"" + product.info.directory + "\" " + *refusal +
                                        (fitting ? "; one that fits: \"" + *fitting + "\"" : ""));
    }
    if (!table.contains("title")) Error(at, "product " + std::to_string(number) + " has no \"title\" for the menu");

    // Absent means auto, and Size turns auto on again for "auto". So required_space = "auto"
    // leaves bytes unset, while required_space = 0 turns auto off with bytes 0.
    product.auto_space = !table.contains("required_space");
    product.required_space_at = At(table, "required_space");
    if (const auto bytes = Size(table, "required_space", kMaxRequiredSpace, &product.auto_space))
      product.info.bytes = static_cast<std::int32_t>(*bytes);

    product.piece_size_at = At(table, "piece_size");
    // The same int32 limit holds for piece_size, but 0 is refused; an absent key leaves the
    // product's default.
    if (const auto size = Size(table, "piece_size", std::numeric_limits<std::int32_t>::max(), nullptr))
      product.piece_size = *size;

    product.files_at = At(table, "files");
    if (const auto files = ExistingPath(table, "files", true))
      product.files = *files;
    else if (!table.contains("files"))
      Error(at, "product " + std::to_string(number) + " has no \"files\", the folder or ZIP archive to install");
    // Hidden names are read after files, so that they can be checked against the folder.
    ReadHidden(table, product);

    manifest_.products.push_back(std::move(product));
  }

  // Files and folders of the product's folder, named as they are there, whose MS-DOS
  // entries get the hidden attribute. A ZIP archive is taken with its own attributes.
  void ReadHidden(const toml::table& table, ProductSpec& product) {
    const toml::node* node = table.get("hidden");
    if (node == nullptr) return;
    const toml::array* names = node->as_array();
    if (names == nullptr) {
      Error(PositionOf(node->source()), "\"hidden\" must be a list of names in quotes, such as [\"SAVE.DAT\"]");
      return;
    }
    // When files is missing or refused, product.files is empty, and the names are checked only for
    // their form.
    if (!product.files.empty() && !fs::is_directory(product.files)) {
      Error(PositionOf(node->source()),
            "\"hidden\" names files of a folder; the entries of the ZIP archive in \"files\" keep their own "
            "attributes");
      return;
    }
    for (const toml::node& item : *names) {
      const auto* name = item.as_string();
      if (name == nullptr) {
        Error(PositionOf(item.source()), "\"hidden\" must be a list of names in quotes, such as [\"SAVE.DAT\"]");
        continue;
      }
      // Normalizing makes "./SAVE.DAT" into "SAVE.DAT", and "DATA/" has no file name, so it
      // becomes "DATA"; names are stored with forward slashes.
      fs::path path = fs::path(name->get()).lexically_normal();
      if (!path.has_filename()) path = path.parent_path();
      // An empty name, ".", an absolute path or one that climbs out with ".." is refused.
      if (path.empty() || path == "." || path.is_absolute() || *path.begin() == "..")
        Error(PositionOf(item.source()), "hidden \"" + name->get() + "\" must name a file or folder inside the "
                                         "product's folder, relative to it");
      else if (!product.files.empty() && !fs::exists(product.files / path))
        Error(PositionOf(item.source()),
              "hidden \"" + name->get() + "\" is not in the product's folder " + product.files.string());
      else
        product.hidden.insert(path.generic_string());
    }
  }

  // The output must be none of the files the build reads, and MS-DOS runs only .EXE
  // programs; the host installer's output named in the manifest has none.
  void CheckOutput(const toml::table& table) {
    // With -o the error has no manifest place, since the name came from the command line.
    const SourcePosition at = overrides_.output ? SourcePosition{} : At(table, "output");
    const std::string named = overrides_.output ? "-o" : "output";
    if (overrides_.output && overrides_.output->empty()) {
      Error({}, "-o names no file: its name is empty");
      return;
    }
    if (manifest_.output.empty()) return;
    // The manifest's output is its own target's installer: another target's would land on it.
    if (manifest_.target != named_target_ && !overrides_.output) {
      const auto name = [](Target target) { return target == Target::kDos ? "MS-DOS" : "host"; };
      Error(at, "output \"" + manifest_.output.string() + "\" is this manifest's " + name(named_target_) +
                    " installer; --target " + (manifest_.target == Target::kDos ? "dos" : "host") +
                    " would write the " + name(manifest_.target) + " one over it: name its file with -o");
      return;
    }
    // The manifest file itself is counted as an input, so the output can never overwrite it.
    inputs_.push_back({"the manifest", manifest_.file});
    if (const auto refusal = OutputAmongInputs(manifest_.output, inputs_)) Error(at, *refusal);
    std::string extension = manifest_.output.extension().string();
    // The extension is compared in upper case, so ".exe" passes for MS-DOS.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (manifest_.target == Target::kDos && extension != ".EXE")
      Error(at, named + " \"" + manifest_.output.string() +
                    "\" has no .EXE, which MS-DOS needs to run the installer; give -o NAME.EXE for the MS-DOS "
                    "installer");
  }

  Manifest& manifest_;
  const ManifestOverrides& overrides_;
  Target named_target_ = Target::kHost;  // the manifest's own, before --target
  fs::path folder_;
  std::string source_;  // the manifest's text, for places inside its strings
  // Paths the build will read, each with a description, gathered for CheckOutput.
  std::vector<InputFile> inputs_;
  std::vector<std::pair<SourcePosition, std::string>> errors_;
};

std::string JoinLines(const std::vector<std::string>& messages) {
  std::string text;
  // Messages are joined with newlines, with no trailing newline, so what() lists one mistake per
  // line.
  for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
  return text;
}

}  // namespace

ManifestError::ManifestError(const std::vector<std::string>& messages) : std::runtime_error(JoinLines(messages)) {}

std::string Located(const Manifest& manifest, SourcePosition at, const std::string& message) {
  if (at.line == 0) return manifest.file.string() + ": " + message;
  return manifest.file.string() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message;
}

// The digits come first, then an optional unit: none, K or k for 1024, or M for 1024 * 1024. "2M"
// gives 2097152. "1.5M", "2m", " 2", an empty text and a product above the uint64 range give
// nothing.
std::optional<std::uint64_t> ParseSize(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || rest == text.data()) return std::nullopt;
  const std::string_view unit(rest, static_cast<std::size_t>(end - rest));
  const std::uint64_t factor = unit.empty() ? 1 : unit == "K" || unit == "k" ? 1024 : unit == "M" ? 1024 * 1024 : 0;
  if (factor == 0 || value > std::numeric_limits<std::uint64_t>::max() / factor) return std::nullopt;
  return value * factor;
}

Manifest ReadManifest(const fs::path& file, const ManifestOverrides& overrides) {
  Manifest manifest;
  manifest.file = file;
  // A manifest is returned only when reading found no mistake; otherwise Read throws.
  ManifestReader(manifest, overrides).Read();
  return manifest;
}

}  // namespace tailpack
