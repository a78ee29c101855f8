// Build tool: assembles page/index.html into one self-contained document and compiles it,
// Brotli-compressed, into a C++ source file together with the window icon.
//
//   embed_page <index.html> <assembled.html> <embedded_assets.cpp> <window-icon.png> <version>
//
// In the source document:
//   @VERSION@                                   is replaced by the program's version
//   <!-- include partials/x.html -->          is replaced by that file (recursively)
//   <link rel="stylesheet" href="styles/x.css"> becomes an inline <style> block
//   <script src="scripts/x.js"></script>       becomes an inline <script> block
//   src="images/x.png"                          becomes a data: address
#include <brotli/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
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
        std::string code = read_file(root / m[1].str());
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

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: embed_page <index.html> <assembled.html> <assets.cpp> <icon.png> <version>\n";
        return 2;
    }
    try {
        const std::string html = assemble(argv[1], argv[5]);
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
    } catch (const std::exception& e) {
        std::cerr << "embed_page: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
