/*
 * Runs one command on the game's encrypted save files: print one as text, encrypt new text into
 * one, or print a whole profile. RunSaveTool takes out the device options and picks the command by
 * its word and the number of arguments left. Loading and saving go through DataSaver, and
 * CheckSaveText judges text before it is written or shown as a profile. Save data goes to out and
 * messages to err, and each command's return value is the exit status.
 */
#include "apps/kravix-save/SaveTool.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Envelope.h"
#include "engine/io/JsonText.h"
#include "engine/io/XmlText.h"
#include "game/profile/DataFile.h"
#include "game/profile/DataSaver.h"
#include "game/profile/RecordCheck.h"
#include "game/profile/SaveFiles.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: kravix-save [--data-dir DIR] [--lang CODE] COMMAND\n"
    "  decrypt FILE   print the text of an encrypted save file\n"
    "  encrypt FILE   encrypt standard input into FILE (only the record that FILE holds)\n"
    "  show [DIR]     print the whole profile of DIR (default: the game's data folder)\n";

// Runs a library call with its log lines kept, then passes them on as this tool's messages.
class ToolLog {
  public:
    explicit ToolLog(std::ostream& err) : err_(err) {}
    // Covers returns without an explicit Flush, such as the successful end of Encrypt, so warnings
    // from a save that worked are still shown.
    ~ToolLog() { Flush(); }
    ToolLog(const ToolLog&) = delete;
    ToolLog& operator=(const ToolLog&) = delete;
    void Flush() {
        // Lines below Warning are dropped, and so is a line that consists of just the word
        // "error".
        for (const auto& line : capture_.lines())
            if (line.level >= LogLevel::Warning && line.text != "error")
                err_ << "kravix-save: " << line.text << "\n";
        // Without this, the destructor would print again what an explicit Flush has already passed
        // on.
        capture_.Clear();
    }

  private:
    std::ostream& err_;
    Log::Capture capture_{true};
};

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto abs = fs::absolute(path, ec);
    return ec ? path : abs.string();
}

// loadJsonFile has two kinds of failure, told apart here: no value means the file could not be
// read, an empty text means it did not decrypt.
int Decrypt(const std::string& file, std::ostream& out, std::ostream& err) {
    ToolLog log(err);
    auto text = DataSaver::loadJsonFile(Absolute(file));
    // Flushed before the tool's own message, so the library's detail comes first and the summary
    // after it.
    log.Flush();
    if (!text) {
        err << "kravix-save: cannot read " << file << "\n";
        return 1;
    }
    if (text->empty()) {
        err << "kravix-save: " << file << " does not decrypt with the save key\n";
        return 1;
    }
    out << *text;
    return 0;
}

// Reads all of the input before touching the file. Text that is empty or refused returns 2 and a
// failed read or write returns 1.
int Encrypt(const std::string& file, std::istream& in, std::ostream& err) {
    std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << "kravix-save: cannot read standard input\n";
        return 1;
    }
    // text is a view into input, so input must stay alive and unchanged until the save is done.
    std::string_view text = StripUtf8Bom(input);
    if (text.empty()) {
        err << "kravix-save: nothing to encrypt; " << file << " is left as it was\n";
        return 2;
    }
    // Has to come before the save: it is what keeps the old file intact when the new text is not
    // right for it.
    if (auto problem = CheckSaveText(file, text); !problem.empty()) {
        err << "kravix-save: " << problem << "; " << file << " is left as it was\n";
        return 2;
    }
    ToolLog log(err);
    if (!DataSaver::saveJsonFile(Absolute(file), text)) {
        log.Flush();
        err << "kravix-save: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

// Prints one file of the profile; false when it is there but cannot be read.
bool ShowFile(const fs::path& dir, std::string_view name, bool optional, std::ostream& out,
              std::ostream& err) {
    fs::path path = dir / name;
    // The heading is left without a line end; each path below completes it with ": none", ":
    // unreadable" or a bare newline before the content.
    out << "== " << name;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        out << ": none\n";
        if (!optional) err << "kravix-save: " << path.string() << " is missing\n";
        // A missing optional file counts as success, while a missing required one fails the whole
        // listing.
        return optional;
    }
    ToolLog log(err);
    auto text = DataSaver::loadJsonFile(path.string());
    log.Flush();
    // The order matters: text may be dereferenced only once it is known to hold a value, and
    // CheckSaveText returns an empty string when it finds no problem.
    std::string problem = !text           ? "cannot be read"
                          : text->empty() ? "does not decrypt with the save key"
                                          : CheckSaveText(path.string(), *text);
    if (!problem.empty()) {
        out << ": unreadable\n";
        err << "kravix-save: " << path.string() << ": " << problem << "\n";
        return false;
    }
    out << "\n";
    // Neither branch tests the result of its parse; both rely on CheckSaveText having accepted the
    // text just above.
    if (path.extension() == ".xml") {
        pugi::xml_document doc;
        XmlFromText(*text, doc);
        out << XmlToText(doc);
    } else {
        out << DumpIndented(*ParseJson(*text)) << "\n";
    }
    return true;
}

int Show(const fs::path& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err << "kravix-save: " << dir.string() << " is not a folder\n";
        return 1;
    }
    bool ok = ShowFile(dir, kProfileFile, false, out, err);
    // ShowFile stands to the left of && so that it runs even when ok is already false; the other
    // way round, the first bad file would stop the listing.
    for (auto loadout : kLoadoutFiles)
        ok = ShowFile(dir, loadout, false, out, err) && ok;
    ok = ShowFile(dir, kSettingsFile, true, out, err) && ok;
    for (size_t i = 0; i < std::size(kCategories); ++i) {
        std::string c(kCategories[i]);
        ok = ShowFile(dir, c + ".xml", false, out, err) && ok;
        ok = ShowFile(dir, c + "Kamo.xml", false, out, err) && ok;
        // Skins files are expected only for the leading categories, as many as kClassNames has
        // entries.
        if (i < std::size(kClassNames)) ok = ShowFile(dir, c + "Skins.xml", false, out, err) && ok;
    }
    ok = ShowFile(dir, std::string(kBoxesFile) + ".xml", false, out, err) && ok;
    ok = ShowFile(dir, std::string(kStatsFile) + ".xml", false, out, err) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int RunSaveTool(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err) {
    std::vector<std::string> rest;
    std::string error;
    // Must run before the counts below, which look only at what is left: "--lang ru show" leaves
    // the single word show.
    if (!ApplyDeviceArgs(args, rest, error)) {
        err << "kravix-save: " << error << "\n" << kUsage;
        return 2;
    }
    if (rest.size() == 2 && rest[0] == "decrypt") return Decrypt(rest[1], out, err);
    if (rest.size() == 2 && rest[0] == "encrypt") return Encrypt(rest[1], in, err);
    // Without a DIR, the folder is asked for only after the device options have been applied.
    if (rest.size() == 1 && rest[0] == "show") return Show(ChosenDataPath(), out, err);
    if (rest.size() == 2 && rest[0] == "show") return Show(Absolute(rest[1]), out, err);
    if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    err << "kravix-save: " << (rest.empty() ? "no command" : "bad arguments") << "\n" << kUsage;
    return 2;
}

}  // namespace kravix
