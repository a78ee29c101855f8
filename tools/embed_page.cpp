// Build tool: assembles page/index.html into one self-contained document and compiles it,
// Brotli-compressed, into a C++ source file together with the window icon.
//
//   embed_page <index.html> <assembled.html> <embedded_assets.cpp> <window-icon.png> <deps.d>
//              <version>
//
// In the source document:
//   @VERSION@                                   is replaced by the program's version
//   <!-- include partials/x.html -->          is replaced by that file (recursively)
//   <link rel="stylesheet" href="styles/x.css"> becomes an inline <style> block
//   <script src="scripts/x.js"></script>       becomes an inline <script> block
//   <script src="../node_modules/p/x.js"></script>  likewise, from the installed npm package p,
//                                               with p's licence text in front when x.js lacks it
//   src="images/x.png"                          becomes a data: address
//
// deps.d names every file read, in the depfile form the build tool takes, so that a changed
// partial or an updated library rebuilds the page.
#include <brotli/encode.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Every file the page is made of, for the depfile.
static std::vector<fs::path> files_read;

static std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string hint;
        if (path.string().find("node_modules") != std::string::npos)
            hint = " (the page's libraries come from npm: run `npm ci`, as scripts/setup.sh does)";
        throw std::runtime_error("cannot read " + path.string() + hint);
    }
    files_read.push_back(fs::absolute(path).lexically_normal());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

static void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out << bytes;
}

static std::string base64(const std::string& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += table[v & 63];
    }
    if (i + 1 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += '=';
    }
    return out;
}

// Replaces every match of `pattern` in `text` by what `make` returns for it.
template <typename Make>
static std::string replace_all(const std::string& text, const std::regex& pattern, Make make) {
    std::string out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), pattern);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        out.append(text, last, it->position() - last);
        out += make(*it);
        last = it->position() + it->length();
    }
    out.append(text, last, std::string::npos);
    return out;
}

static std::string expand_includes(const std::string& text, const fs::path& root, int depth) {
    if (depth > 8) throw std::runtime_error("includes nested too deeply");
    static const std::regex include(R"re(<!--\s*include\s+([^\s]+)\s*-->)re");
    return replace_all(text, include, [&](const std::smatch& m) {
        return expand_includes(read_file(root / m[1].str()), root, depth + 1);
    });
}

// Whether the code opens with a comment that names its licence or copyright.
static bool starts_with_licence(const std::string& code) {
    const size_t start = code.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || code.compare(start, 2, "/*") != 0) return false;
    std::string comment = code.substr(start, code.find("*/", start) - start);
    for (char& c : comment) c = (char)std::tolower((unsigned char)c);
    return comment.find("license") != std::string::npos || comment.find("licence") != std::string::npos ||
           comment.find("copyright") != std::string::npos;
}

// The folder of the npm package a file belongs to: node_modules/name or node_modules/@scope/name.
static fs::path package_folder(const fs::path& file) {
    fs::path folder, package;
    for (auto part = file.begin(); part != file.end(); ++part) {
        folder /= *part;
        if (*part != "node_modules" || std::next(part) == file.end()) continue;
        auto name = std::next(part);
        package = folder / *name;
        if (name->string().starts_with('@') && std::next(name) != file.end()) package /= *std::next(name);
    }
    return package;
}

// A script from an installed npm package keeps its licence: files shipped without a licence
// comment get the package's licence file in front of them.
static std::string with_licence(const std::string& code, const fs::path& script) {
    if (starts_with_licence(code)) return code;
    const fs::path package = package_folder(script);
    for (const char* name : {"LICENSE", "LICENSE.md", "LICENSE.txt", "LICENCE", "license"}) {
        if (!fs::exists(package / name)) continue;
        std::string text = read_file(package / name);
        for (size_t at; (at = text.find("*/")) != std::string::npos;) text.replace(at, 2, "* /");
        return "/*! " + package.filename().string() + " licence\n" + text + "\n*/\n" + code;
    }
    throw std::runtime_error(script.string() + " has no licence comment and its package no licence file");
}

static std::string assemble(const fs::path& index, const std::string& version) {
    const fs::path root = index.parent_path();
    std::string html = expand_includes(read_file(index), root, 0);

    static const std::regex version_marker("@VERSION@");
    html = std::regex_replace(html, version_marker, version);

    static const std::regex style(R"re(<link\s+rel="stylesheet"\s+href="([^"]+)"\s*/?>)re");
    html = replace_all(html, style, [&](const std::smatch& m) {
        return "<style>\n" + read_file(root / m[1].str()) + "</style>";
    });

    static const std::regex script(R"re(<script\s+src="([^"]+)"\s*>\s*</script>)re");
    html = replace_all(html, script, [&](const std::smatch& m) {
        const fs::path file = (root / m[1].str()).lexically_normal();
        std::string code = read_file(file);
        if (m[1].str().find("node_modules/") != std::string::npos) code = with_licence(code, file);
        if (code.find("</script") != std::string::npos)
            throw std::runtime_error(m[1].str() + " contains </script, which would end the inline block");
        return "<script>\n" + code + "</script>";
    });

    static const std::regex image(R"re(src="(images/[^"]+\.png)")re");
    html = replace_all(html, image, [&](const std::smatch& m) {
        return "src=\"data:image/png;base64," + base64(read_file(root / m[1].str())) + "\"";
    });
    return html;
}

static std::string brotli(const std::string& in) {
    size_t size = BrotliEncoderMaxCompressedSize(in.size());
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, in.size(),
                               reinterpret_cast<const uint8_t*>(in.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

static void append_array(std::string& out, const char* name, const std::string& bytes) {
    out += "static const unsigned char ";
    out += name;
    out += "[] = {";
    char buf[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) out += "\n";
        std::snprintf(buf, sizeof buf, "%u,", (unsigned char)bytes[i]);
        out += buf;
    }
    out += "\n};\n";
}

// One line "target: dependency ..." with spaces escaped, as make and Ninja read it.
static std::string depfile(const std::string& target) {
    auto escaped = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ' || c == '#') out += '\\';
            if (c == '$') out += '$';
            out += c;
        }
        return out;
    };
    std::string out = escaped(target) + ":";
    for (const fs::path& file : files_read) out += " \\\n  " + escaped(file.string());
    return out + "\n";
}

int main(int argc, char** argv) {
    if (argc != 7) {
        std::cerr << "usage: embed_page <index.html> <assembled.html> <assets.cpp> <icon.png> <deps.d> <version>\n";
        return 2;
    }
    try {
        const std::string html = assemble(argv[1], argv[6]);
        write_file(argv[2], html);
        const std::string compressed = brotli(html);
        const std::string icon = read_file(argv[4]);

        std::string cpp = "// Generated by embed_page; do not edit.\n#include \"embedded.h\"\n\n"
                          "namespace brassnote::embedded {\nnamespace {\n";
        append_array(cpp, "index_html", compressed);
        append_array(cpp, "icon_png", icon);
        cpp += "}  // namespace\n\n"
               "const Asset assets[] = {{\"/index.html\", index_html, sizeof index_html, " +
               std::to_string(html.size()) +
               "}};\n"
               "const std::size_t asset_count = 1;\n"
               "const unsigned char* const window_icon_png = icon_png;\n"
               "const std::size_t window_icon_png_size = sizeof icon_png;\n"
               "}  // namespace brassnote::embedded\n";
        write_file(argv[3], cpp);
        write_file(argv[5], depfile(argv[2]));
    } catch (const std::exception& e) {
        std::cerr << "embed_page: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
