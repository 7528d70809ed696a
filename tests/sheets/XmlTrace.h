#pragma once

#include "sheets/XmlScanner.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace granwise::sheets::test {

// What the handlers of a parser saw, as one line of text: "<name a=v>" for a start, "</name>"
// for an end, "[text]" for the texts of an element joined. Its handlers fit our scanner and
// expat alike. With `blindTo` set they ignore elements of that name (after any prefix) and all
// in them, as a reader does whose scanner passes over such elements when they repeat.
struct Trace {
    std::string out;
    std::string text;
    std::string blindTo;
    int blind = 0; // elements open in one ignored, itself included
    int wholeElements = 0; // taken whole by the scanner (textChild)
    bool ignored(const char *name)
    {
        if (blind > 0 || (!blindTo.empty() && local(name) == blindTo)) {
            ++blind;
            return true;
        }
        return false;
    }
    static std::string local(const char *name)
    {
        const char *colon = std::strrchr(name, ':');
        return colon ? colon + 1 : name;
    }
    void flushText()
    {
        if (!text.empty())
            out += "[" + text + "]";
        text.clear();
    }
    static void start(void *self, const char *name, const char **atts)
    {
        auto *t = static_cast<Trace *>(self);
        if (t->ignored(name))
            return;
        t->flushText();
        t->out += "<" + std::string(name);
        for (int i = 0; atts[i]; i += 2)
            t->out += " " + std::string(atts[i]) + "=" + atts[i + 1];
        t->out += ">";
    }
    static void end(void *self, const char *name)
    {
        auto *t = static_cast<Trace *>(self);
        if (t->blind > 0) {
            --t->blind;
            return;
        }
        t->flushText();
        t->out += "</" + std::string(name) + ">";
    }
    static void characters(void *self, const char *text, int length)
    {
        auto *t = static_cast<Trace *>(self);
        if (t->blind == 0)
            t->text.append(text, size_t(length));
    }
    // An element read whole is traced as the tags and text it stands for.
    static void textChild(void *self, const char *name, const char **atts, const char *child,
                          const char **childAtts, const char *text, int length)
    {
        ++static_cast<Trace *>(self)->wholeElements;
        replayTextChild(self, &start, &end, &characters, name, atts, child, childAtts, text, length);
    }
};

// Scans a document handed over in pieces of the sizes `piece` gives (from the bytes left) and
// returns its trace; a refusal ends it with "!", markup beyond `maxMarkup` with "!long".
// Elements named `passOver` are passed over when they repeat; the trace ignores those named
// `blindTo`. Elements named in `whole` holding one child of text are taken whole where the
// scanner can (XmlScanner::setTextChildHandler); `wholeElements`, when given, counts them.
inline std::string scanInPieces(const std::string &document, const std::function<size_t(size_t left)> &piece,
                                qint64 maxMarkup = 1 << 20, const std::string &passOver = {},
                                const std::string &blindTo = {}, const std::vector<std::string> &whole = {},
                                int *wholeElements = nullptr)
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
    trace.blindTo = blindTo;
    scanner.setHandlers(&trace, &Trace::start, &Trace::end, &Trace::characters);
    if (!passOver.empty())
        scanner.passOverRepeats(passOver);
    if (!whole.empty())
        scanner.setTextChildHandler(whole, &Trace::textChild);
    std::string result;
    try {
        while (scanner.feed()) {
        }
        trace.flushText();
        result = trace.out;
    } catch (const XmlScanner::Malformed &) {
        trace.flushText();
        result = trace.out + "!";
    } catch (const XmlScanner::MarkupTooLong &) {
        result = trace.out + "!long";
    }
    if (wholeElements)
        *wholeElements = trace.wholeElements;
    return result;
}

} // namespace granwise::sheets::test
