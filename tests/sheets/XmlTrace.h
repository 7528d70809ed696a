#pragma once

#include "sheets/XmlScanner.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace granwise::sheets::test {

// What the handlers of a parser saw, as one line of text: "<name a=v>" for a start, "</name>"
// for an end, "[text]" for the texts of an element joined. Its handlers fit our scanner and
// expat alike.
struct Trace {
    std::string out;
    std::string text;
    void flushText()
    {
        if (!text.empty())
            out += "[" + text + "]";
        text.clear();
    }
    static void start(void *self, const char *name, const char **atts)
    {
        auto *t = static_cast<Trace *>(self);
        t->flushText();
        t->out += "<" + std::string(name);
        for (int i = 0; atts[i]; i += 2)
            t->out += " " + std::string(atts[i]) + "=" + atts[i + 1];
        t->out += ">";
    }
    static void end(void *self, const char *name)
    {
        auto *t = static_cast<Trace *>(self);
        t->flushText();
        t->out += "</" + std::string(name) + ">";
    }
    static void characters(void *self, const char *text, int length)
    {
        static_cast<Trace *>(self)->text.append(text, size_t(length));
    }
};

// Scans a document handed over in pieces of the sizes `piece` gives (from the bytes left) and
// returns its trace; a refusal ends it with "!", markup beyond `maxMarkup` with "!long".
inline std::string scanInPieces(const std::string &document, const std::function<size_t(size_t left)> &piece,
                                qint64 maxMarkup = 1 << 20)
{
    size_t at = 0;
    XmlScanner scanner(
        [&](char *buffer, qint64 size) {
            const size_t n = std::min(size_t(size), piece(document.size() - at));
            std::memcpy(buffer, document.data() + at, n);
            at += n;
            return qint64(n);
        },
        maxMarkup);
    Trace trace;
    scanner.setHandlers(&trace, &Trace::start, &Trace::end, &Trace::characters);
    try {
        while (scanner.feed()) {
        }
    } catch (const XmlScanner::Malformed &) {
        trace.flushText();
        return trace.out + "!";
    } catch (const XmlScanner::MarkupTooLong &) {
        return trace.out + "!long";
    }
    trace.flushText();
    return trace.out;
}

} // namespace granwise::sheets::test
