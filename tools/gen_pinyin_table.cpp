// Writes the pinyin-initial table that hanziInitialLetter() reads: one lower-case letter for every
// code point from U+4E00 to U+9FA5, taken from the first letter of ICU's Han-Latin romanisation.
// Characters ICU leaves untouched are looked up in the Unihan kMandarin readings; a few rows that the
// choice list's grouping depends on are pinned. A character with no reading anywhere gets '#', the
// same answer as for a character outside the range, so the list files it under "#".
//
//   gen_pinyin_table [--unihan Unihan_Readings.txt[.bz2]] --out HanziInitialTable.cpp

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#ifdef FIELDPAD_HAVE_BZIP2
#include <bzlib.h>
#endif

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char32_t kFirst = 0x4E00;
constexpr char32_t kLast = 0x9FA5;
constexpr std::size_t kCount = kLast - kFirst + 1;
constexpr char kNoReading = '#';

// Rows the grouping of the choice list relies on. Note 厦, 长 and 重: the list puts 厦门, 长沙 and
// 重庆 under X and C by name, so the table must keep the sha/zhang/zhong readings here.
constexpr std::array<std::pair<char32_t, char>, 11> kPinned{{
    {0x4E00, 'y'}, // 一
    {0x4E01, 'd'}, // 丁
    {0x4E03, 'q'}, // 七
    {0x4E07, 'w'}, // 万
    {0x4E0A, 's'}, // 上
    {0x4EAC, 'j'}, // 京
    {0x5317, 'b'}, // 北
    {0x53A6, 's'}, // 厦
    {0x957F, 'z'}, // 长
    {0x91CD, 'z'}, // 重
    {0x9FA5, 'y'}, // 龥
}};

// Only letters that can begin a pinyin syllable; i, u and v (ü) never do.
bool isSyllableInitial(char c)
{
    return c >= 'a' && c <= 'z' && c != 'i' && c != 'u' && c != 'v';
}

// The base Latin letter of a romanised code point ("ǎ" → 'a', "Ḿ" → 'm'), or 0.
char baseLetter(UChar32 cp, const icu::Normalizer2 *nfd)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString(cp), status);
    if (U_FAILURE(status) || decomposed.isEmpty())
        return 0;
    const UChar32 base = u_tolower(decomposed.char32At(0));
    return base >= 'a' && base <= 'z' ? static_cast<char>(base) : 0;
}

char letterOfReading(const icu::UnicodeString &reading, const icu::Normalizer2 *nfd)
{
    for (int32_t i = 0; i < reading.length(); i = reading.moveIndex32(i, 1)) {
        const UChar32 cp = reading.char32At(i);
        if (u_isspace(cp))
            continue;
        const char letter = baseLetter(cp, nfd);
        return isSyllableInitial(letter) ? letter : 0;
    }
    return 0;
}

bool readFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The Unihan readings come compressed from Debian's unicode-data package.
bool readUnihan(const std::string &path, std::string &out)
{
    if (!endsWith(path, ".bz2"))
        return readFile(path, out);
#ifdef FIELDPAD_HAVE_BZIP2
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    int error = BZ_OK;
    BZFILE *bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
    char chunk[1 << 16];
    while (error == BZ_OK) {
        const int n = BZ2_bzRead(&error, bz, chunk, sizeof chunk);
        if (n > 0)
            out.append(chunk, static_cast<std::size_t>(n));
    }
    BZ2_bzReadClose(nullptr, bz);
    std::fclose(file);
    return error == BZ_STREAM_END;
#else
    // No libbz2 headers at build time: the bzip2 tool comes with every Debian build machine.
    const std::string command = "bzip2 -dc '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return false;
    char chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0)
        out.append(chunk, n);
    return pclose(pipe.release()) == 0 && !out.empty();
#endif
}

// kMandarin lines: "U+4E00<TAB>kMandarin<TAB>yī", several readings separated by spaces, the most
// customary first.
std::vector<char> unihanLetters(const std::string &text, const icu::Normalizer2 *nfd)
{
    std::vector<char> letters(kCount, 0);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (line.rfind("U+", 0) != 0)
            continue;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.substr(tab1 + 1, tab2 - tab1 - 1) != "kMandarin")
            continue;
        const char32_t cp = static_cast<char32_t>(std::stoul(std::string(line.substr(2, tab1 - 2)), nullptr, 16));
        if (cp < kFirst || cp > kLast)
            continue;
        const std::string_view reading = line.substr(tab2 + 1);
        letters[cp - kFirst] = letterOfReading(
            icu::UnicodeString::fromUTF8(icu::StringPiece(reading.data(), static_cast<int32_t>(reading.size()))), nfd);
    }
    return letters;
}

std::string hex(char32_t cp)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

std::string utf8(char32_t cp)
{
    std::string out;
    icu::UnicodeString(static_cast<UChar32>(cp)).toUTF8String(out);
    return out;
}

bool writeTable(const std::string &path, const std::vector<char> &table)
{
    std::ostringstream out;
    out << "// Generated by tools/gen_pinyin_table at build time. Do not edit.\n"
           "#include \"hanziInitialLetter.h\"\n\n"
           "const char kHanziInitialTable[kHanziInitialCount] = {\n";
    constexpr std::size_t perLine = 32;
    for (std::size_t i = 0; i < table.size(); i += perLine) {
        out << "    /* " << hex(kFirst + static_cast<char32_t>(i)) << " */ ";
        for (std::size_t j = i; j < std::min(i + perLine, table.size()); ++j)
            out << '\'' << table[j] << "',";
        out << '\n';
    }
    out << "};\n";

    // Leave an unchanged file alone, so that a rebuild of the tool does not recompile the app.
    std::string old;
    if (readFile(path, old) && old == out.str())
        return true;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

int usage()
{
    std::cerr << "usage: gen_pinyin_table [--unihan Unihan_Readings.txt[.bz2]] --out FILE\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string unihanPath;
    std::string outPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--unihan" && i + 1 < argc)
            unihanPath = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            outPath = argv[++i];
        else
            return usage();
    }
    if (outPath.empty())
        return usage();

    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    std::unique_ptr<icu::Transliterator> hanLatin(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !hanLatin || !nfd) {
        std::cerr << "gen_pinyin_table: ICU has no Han-Latin transliterator: " << u_errorName(status) << '\n';
        return 1;
    }

    std::vector<char> table(kCount, 0);
    std::vector<char32_t> unromanised;
    for (char32_t cp = kFirst; cp <= kLast; ++cp) {
        icu::UnicodeString text(static_cast<UChar32>(cp));
        hanLatin->transliterate(text);
        const char letter = letterOfReading(text, nfd);
        if (letter)
            table[cp - kFirst] = letter;
        else
            unromanised.push_back(cp);
    }

    std::size_t fromUnihan = 0;
    if (!unromanised.empty() && !unihanPath.empty()) {
        std::string unihanText;
        if (!readUnihan(unihanPath, unihanText)) {
            std::cerr << "gen_pinyin_table: cannot read " << unihanPath << '\n';
            return 1;
        }
        const std::vector<char> unihan = unihanLetters(unihanText, nfd);
        for (char32_t cp : unromanised) {
            if (const char letter = unihan[cp - kFirst]) {
                table[cp - kFirst] = letter;
                ++fromUnihan;
            }
        }
    }

    std::vector<char32_t> noReading;
    for (char32_t cp : unromanised) {
        if (!table[cp - kFirst]) {
            table[cp - kFirst] = kNoReading;
            noReading.push_back(cp);
        }
    }

    std::vector<std::string> pinned;
    for (const auto &[cp, letter] : kPinned) {
        char &row = table[cp - kFirst];
        if (row != letter) {
            pinned.push_back(hex(cp) + " " + utf8(cp) + " " + row + "->" + letter);
            row = letter;
        }
    }

    if (!writeTable(outPath, table)) {
        std::cerr << "gen_pinyin_table: cannot write " << outPath << '\n';
        return 1;
    }

    std::cout << "pinyin table: " << kCount << " characters; ICU Han-Latin " << kCount - unromanised.size()
              << ", Unihan kMandarin " << fromUnihan << ", no reading " << noReading.size() << " ('#')";
    for (char32_t cp : noReading)
        std::cout << ' ' << utf8(cp);
    std::cout << "; pinned " << pinned.size();
    for (const std::string &p : pinned)
        std::cout << " [" << p << ']';
    std::cout << '\n';
    return 0;
}
