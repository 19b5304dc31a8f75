/*
 * Reads an SFZ file tree, line by line, into global opcodes, groups and regions. parse resets all
 * state and calls parseFile, which reads one file within the include, file-count and byte limits
 * and passes its text to parseLines. parseLine cuts each line into tokens and handleToken
 * dispatches them, calling parseFile again for an #include. A header sets headerKind, which then
 * decides in readOpcode where each later opcode goes. #define texts are applied to opcode values,
 * and their growth is charged to the same byte budget as the files.
 */
#include "soundfont/sfz/SfzImporter.h"

#include <algorithm>

#include "soundfont/TextFunctions.h"
#include "soundfont/sfz/RegularFileReader.h"

bool SfzImporter::parse(const std::string& path, const SfzImportOptions& importOptions)
{
    options = importOptions;
    parseOptions = SfzParseOptions{};
    parseOptions.noteConverter = options.noteConverter;
    parseOptions.unknownOpcodeHandler = options.unknownOpcodeHandler;
    groups.clear();
    globalLevel = SfzRegion{};
    openFiles.clear();
    defines.clear();
    errorKind = noError;
    failedPath.clear();
    headerKind = SfzHeaderKind::none;
    filesRead = 0;
    textBytes = 0;
    defineWork = 0;

    sfzFolder = parentFolder(path);
    // A top-level file at the root gives an empty folder, so includeFile builds "/a.sfz" and not
    // "//a.sfz".
    if (sfzFolder == "/")
        sfzFolder.clear();

    // After a failure, errorKind and failedPath stay set for the caller.
    if (parseFile(path))
        return true;
    // A failed import keeps nothing of what it read.
    groups.clear();
    globalLevel = SfzRegion{};
    return false;
}

bool SfzImporter::parseFile(const std::string& path)
{
    // Open files are compared as text, so a cycle through another spelling of a path is stopped by
    // the depth limit instead; all three limits report includeRecursion.
    if (std::find(openFiles.begin(), openFiles.end(), path) != openFiles.end()
        || openFiles.size() >= maximumIncludeDepth || filesRead >= maximumFilesRead)
    {
        errorKind = includeRecursion;
        return false;
    }
    std::string contents;
    // The reader may take only the bytes left in the budget that all files and #define growth
    // share.
    if (!readRegularFile(path, maximumTextBytes - textBytes, contents))
    {
        errorKind = cannotOpen;
        failedPath = path;
        return false;
    }
    ++filesRead;
    textBytes += contents.size();

    // openFiles mirrors the include nesting while this file is read, so failTooLarge can name the
    // innermost file.
    openFiles.push_back(path);
    const bool parsed = parseLines(contents);
    openFiles.pop_back();
    return parsed;
}

bool SfzImporter::parseLines(std::string_view contents)
{
    bool firstLine = true;
    for (size_t start = 0; start < contents.size();)
    {
        size_t end = contents.find('\n', start);
        if (end == std::string_view::npos)
            end = contents.size();
        std::string_view line = contents.substr(start, end - start);
        start = end + 1;

        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A UTF-8 byte-order mark is removed only from the first line of each file, even when that
        // line is otherwise empty.
        if (firstLine && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        firstLine = false;
        if (line.empty())
            continue;
        // Everything from the first "//" onward is cut, wherever it stands in the line; without
        // one, substr keeps the whole line.
        if (line.size() >= 2)
            line = line.substr(0, line.find("//"));
        // The first failing line ends this file and, through parseFile, the whole import.
        if (!parseLine(line))
            return false;
    }
    return true;
}

// Cuts the line at blanks; a piece holding none of '<', '>' and '=' belongs to the token
// before it, so values keep their blanks while headers and opcodes start new tokens.
// Tokens are handled as soon as they are complete, in line order.
bool SfzImporter::parseLine(std::string_view line)
{
    std::string token;
    bool haveToken = false;
    for (size_t start = 0;;)
    {
        const size_t blank = line.find(' ', start);
        const std::string_view piece = line.substr(start, blank == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : blank - start);
        // For example, "sample=a b.wav lokey=60" gives the pieces "sample=a", "b.wav" and
        // "lokey=60", and the tokens "sample=a b.wav" and "lokey=60". An empty piece from doubled
        // blanks is appended too, and only the token's ends are trimmed.
        if (!haveToken || piece.find_first_of("<>=") != std::string_view::npos)
        {
            if (haveToken && !handleToken(trimUtf8(token)))
                return false;
            token.assign(piece);
            haveToken = true;
        }
        else
        {
            token += ' ';
            token += piece;
        }
        if (blank == std::string_view::npos)
            break;
        start = blank + 1;
    }
    return handleToken(trimUtf8(token));
}

bool SfzImporter::handleToken(const std::string& token)
{
    // Tokens shorter than three UTF-16 units are ignored: "a=" is dropped but "a=1" is read.
    if (utf16Length(token) < 3)
        return true;
    if (token.starts_with("#include"))
        return parseFile(includeFile(token));
    if (token.starts_with("#define"))
    {
        define(token);
        return true;
    }
    // Only a whole token in angle brackets is a header; the length check above makes sure the name
    // is not empty, as in "<x>".
    if (token.front() == '<' && token.back() == '>')
    {
        startHeader(token.substr(1, token.size() - 2));
        return true;
    }
    const size_t equals = token.find('=');
    if (equals == std::string::npos)
        return true;
    const std::string name = toLowerAscii(std::string_view(token).substr(0, equals));
    // Defines apply to the value only, never to the name. An errorKind set at this point can only
    // come from applyDefines, since any earlier error already returned false.
    const std::string value = applyDefines(token.substr(equals + 1));
    if (errorKind != noError)
        return false;
    // An opcode with an empty name or an empty value is dropped.
    if (!name.empty() && !value.empty())
        readOpcode(name, value);
    return true;
}

// "#define NAME TEXT": exactly three pieces between blanks, or nothing.
void SfzImporter::define(const std::string& token)
{
    std::string_view pieces[3];
    size_t count = 0;
    for (size_t start = 0; start <= token.size();)
    {
        size_t blank = token.find(' ', start);
        if (blank == std::string::npos)
            blank = token.size();
        // Runs of blanks yield no empty pieces, and a fourth piece abandons the whole define.
        if (blank > start)
        {
            if (count == 3)
                return;
            pieces[count++] = std::string_view(token).substr(start, blank - start);
        }
        start = blank + 1;
    }
    // "#define $VEL 64" maps "$VEL" to "64", and a later define of the same name replaces it.
    // Names are never empty, which keeps the counting loop in applyDefines moving forward.
    if (count == 3)
        defines[std::string(pieces[1])] = std::string(pieces[2]);
}

std::string SfzImporter::includeFile(const std::string& token) const
{
    // Drops the eight characters of "#include", then every quote character anywhere in the path.
    std::string path = token.substr(std::min<size_t>(8, token.size()));
    std::erase(path, '"');
    std::erase(path, '\'');
    path = trimUtf8(path);
    if (path.empty())
        return {};
    path = replaceAll(path, "\\", "/");
    // The path is joined to the top-level file's folder, not to the including file's, and a
    // leading '/' is joined too: folder "/sfz" with "sub\a.sfz" gives "/sfz/sub/a.sfz".
    return path.front() == '/' ? sfzFolder + path : sfzFolder + "/" + path;
}

std::string SfzImporter::applyDefines(const std::string& value)
{
    std::string result = value;
    // Defines run in the map's name order, each over the result of the ones before, so text
    // brought in by one name is also replaced by a name that sorts later.
    for (const auto& [name, text] : defines)
    {
        // Definitions can multiply the text (each one may hold several of a later name),
        // so both the scanning and the growth are bounded.
        defineWork += result.size() + 32;
        size_t occurrences = 0;
        for (size_t found = 0; (found = result.find(name, found)) != std::string::npos;
             found += name.size())
            ++occurrences;
        // Only growth is charged: "$A" replaced by "xyz" in "$A-$A" is 2 occurrences, so 2 * (3 -
        // 2) = 2 bytes, and a shorter text charges nothing.
        const size_t growth =
            text.size() > name.size() ? occurrences * (text.size() - name.size()) : 0;
        // The growth is compared with the budget that is left instead of being added first, so the
        // sum cannot overflow.
        if (defineWork > maximumDefineWork || growth > maximumTextBytes - textBytes)
        {
            failTooLarge();
            return {};
        }
        if (occurrences == 0)
            continue;
        textBytes += growth;
        result = replaceAll(result, name, text);
    }
    return result;
}

void SfzImporter::failTooLarge()
{
    // An oversized expansion is reported like an unreadable file and names the innermost open
    // file, or nothing when no file is open.
    errorKind = cannotOpen;
    failedPath = openFiles.empty() ? std::string() : openFiles.back();
}

void SfzImporter::startHeader(const std::string& name)
{
    if (name == "control")
        headerKind = SfzHeaderKind::control;
    else if (name == "global")
        headerKind = SfzHeaderKind::global;
    else if (name == "group")
    {
        headerKind = SfzHeaderKind::group;
        // Each <group> header starts a new group, even if that group stays empty.
        groups.emplace_back();
    }
    else if (name == "region")
    {
        headerKind = SfzHeaderKind::region;
        // A <region> before any <group> opens the implicit group. groups is therefore never empty
        // while headerKind is group or region, which readOpcode relies on.
        if (groups.empty())
            groups.emplace_back();
        groups.back().addRegion();
    }
    else
    {
        if (options.unknownHeaderHandler)
            options.unknownHeaderHandler(name);
        // Opcodes after an unknown header are dropped until the next known header.
        headerKind = SfzHeaderKind::none;
    }
}

void SfzImporter::readOpcode(const std::string& name, const std::string& value)
{
    switch (headerKind)
    {
    case SfzHeaderKind::none:
        break;
    case SfzHeaderKind::control:
        // default_path is the only control opcode read. "\samples\" becomes "samples", with one
        // leading and one trailing slash removed.
        if (name == "default_path")
        {
            std::string folder = replaceAll(value, "\\", "/");
            if (folder.starts_with('/'))
                folder.erase(0, 1);
            if (folder.ends_with('/'))
                folder.pop_back();
            parseOptions.defaultPath = folder;
        }
        break;
    case SfzHeaderKind::global:
        globalLevel.opcodes.push_back(parseSfzOpcode(name, value, &parseOptions));
        break;
    case SfzHeaderKind::group:
    case SfzHeaderKind::region:
        // Both kinds go to the last group, whose addOpcode passes them to its last region once it
        // has one.
        groups.back().addOpcode(name, value, &parseOptions);
        break;
    }
}

std::string parentFolder(const std::string& path)
{
    // "a.sfz" gives ".", "/a.sfz" gives "/", and "/x/a.sfz" gives "/x".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
