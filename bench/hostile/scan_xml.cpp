// Scans each document named on a line of stdin with our XML scanner and prints what it saw,
// for bench/hostile/differential.py to set beside another parser: "OK", then one line per
// event ("S" name and attributes, "E" name, "T" the text between two tags in hex), or "ERR"
// and the reason; then "END". Pieces of random sizes are handed to the scanner, so that every
// construct is also read cut at the end of a piece.
#include "sheets/XmlScanner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

using granwise::sheets::XmlScanner;

namespace {

std::string hex(const char *bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct Events {
    std::string lines;
    std::string text;
    void flushText()
    {
        if (!text.empty()) {
            lines += 'T';
            lines += hex(text.data(), text.size());
            lines += '\n';
        }
        text.clear();
    }
    static void start(void *self, const char *name, const char **attributes)
    {
        auto *e = static_cast<Events *>(self);
        e->flushText();
        e->lines += 'S';
        e->lines += name;
        for (int i = 0; attributes[i]; i += 2) {
            e->lines += ' ';
            e->lines += attributes[i];
            e->lines += '=';
            e->lines += hex(attributes[i + 1], std::strlen(attributes[i + 1]));
        }
        e->lines += '\n';
    }
    static void end(void *self, const char *name)
    {
        auto *e = static_cast<Events *>(self);
        e->flushText();
        e->lines += 'E';
        e->lines += name;
        e->lines += '\n';
    }
    static void characters(void *self, const char *text, int length)
    {
        static_cast<Events *>(self)->text.append(text, size_t(length));
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::mt19937 random(argc > 1 ? unsigned(std::stoul(argv[1])) : 1u);
    std::string path;
    while (std::getline(std::cin, path)) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        const std::string document = content.str();
        size_t at = 0;
        XmlScanner scanner(
            [&](char *buffer, qint64 size) {
                qint64 n = std::min<qint64>(size, qint64(document.size() - at));
                if (n > 1 && (random() & 1))
                    n = 1 + qint64(random() % quint64(n));
                std::memcpy(buffer, document.data() + at, size_t(n));
                at += size_t(n);
                return n;
            },
            1 << 20);
        Events events;
        scanner.setHandlers(&events, &Events::start, &Events::end, &Events::characters);
        try {
            while (scanner.feed()) {
            }
            events.flushText();
            std::cout << "OK\n" << events.lines;
        } catch (const XmlScanner::Malformed &m) {
            std::cout << "ERR " << m.reason.toStdString() << "\n";
        } catch (const XmlScanner::MarkupTooLong &) {
            std::cout << "ERR markup too long\n";
        }
        std::cout << "END\n";
    }
}
