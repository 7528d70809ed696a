#!/usr/bin/env python3
"""Sets our XML scanner beside Python's expat on thousands of damaged documents.

Each document is a well-formed seed (sheet, string table, declarations, references, CDATA,
comments, names in other scripts) with a few random edits: bytes inserted, deleted or replaced,
markup tokens and malformed UTF-8 put in, pieces repeated. Both must refuse the same documents
and, where they take one, see the same elements, attributes and texts. Prints every difference
it cannot explain and exits 1 if there is one.

Two differences are expected and only counted: a name holding a character that XML's fifth
edition allows and expat's older tables do not (we follow the fifth edition), and an empty
version in the XML declaration, which we refuse.

    bench/hostile/differential.py [--seed N] [--cases N] [--scanner PATH]

The scanner is hostile_scan_xml of a benchmark build (-DGRANWISE_BENCH=ON).
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import xml.parsers.expat as expat

SEEDS = [
    b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="http://x"><sheetData>'
    b'<row r="1" spans="1:3"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is>'
    b'<t xml:space="preserve"> a&amp;b </t></is></c></row></sheetData></worksheet>',
    b'<sst count="2"><si><t>x</t></si><si><r><rPr><sz val="11"/><rFont val="Noto Sans"/></rPr>'
    b'<t xml:space="preserve">\xe4\xb8\xad</t></r><rPh sb="0" eb="1"><t>y</t></rPh></si></sst>',
    b"<a x='1' y=\"&lt;&#65;&#x4e2d;\"><!-- c --><?pi d?><![CDATA[<&]]>t\r\nu</a>",
    b'<x:a xmlns:x="u"><x:b/>&quot;&apos;&gt;</x:a>  \n<!--e-->',
    b'<?xml version=\'1.0\'?><r><e a="1" b="2" c="3" d="4" e="5" f="6" g="7" h="8" i="9"/></r>',
    b'<r><\xc3\xa9t\xc3\xa9 \xd1\x8f\xc2\xb7="1" b="&#10;&#x9;\r\n\t"><![CDATA[a\r\nb]]]]><?pi x?>'
    b'<!-- \xe4\xb8\xad --></\xc3\xa9t\xc3\xa9><c a="1" b="2" c="3" d="4" e="5" f="6" g="7" h="8" i="9" j="10"/></r>',
    b'<row r="3" customFormat="false" ht="15" hidden="false" customHeight="false" outlineLevel="0" '
    b'collapsed="false"><c r="AA3" s="0" t="n"><v>1.5</v></c><c r="B3" s="2"/><c r=\'A1\' /><c  r="A2"/></row>',
]
BYTES = list(b'<>&;"\'=/!?-[] \t\r\nax:#019.') + [0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xFF, 0, 1, 0x80, 0xED, 0xA0, 0xEF, 0xBF, 0xBE]
TOKENS = [
    b'<!--', b'-->', b'<![CDATA[', b']]>', b'<?xml version="1.0"?>', b'<?xml', b'?>', b'&#', b'&#x', b'&amp;',
    b'&foo;', b'</a>', b'<a>', b'<a/>', b'xmlns', b'version', b'encoding="UTF-8"', b'standalone="no"', b'&#0;',
    b'&#xD800;', b'&#x110000;', b'\xef\xbb\xbf', b' a="1"', b"='", b'="', b'\xc3\xa9', b'\xe4\xb8\xad',
    b'\xc3\x97', b'\xe3\x80\x80', b'\xcc\x80', b'\xc2\xb7', b'\xf0\x9f\x98\x80', b'\xf4\x90\x80\x80',
    b'\xed\xa0\x80', b'\xc0\xaf', b'\r\n', b'\r',
]


def damaged(rnd, document):
    d = bytearray(document)
    for _ in range(rnd.choice((1, 1, 1, 2, 3))):
        kind, at = rnd.random(), rnd.randint(0, len(d))
        if kind < 0.3 and len(d) > 1:
            del d[min(at, len(d) - 1)]
        elif kind < 0.55:
            d[at:at] = bytes([rnd.choice(BYTES)])
        elif kind < 0.7 and at < len(d):
            d[at] = rnd.choice(BYTES)
        elif kind < 0.85:
            d[at:at] = rnd.choice(TOKENS)
        else:
            start = rnd.randint(0, len(d))
            d[at:at] = d[start:start + rnd.randint(1, 12)]
    return bytes(d)


def expat_events(document):
    """("OK", events) or ("ERR reason", byte offset of the error)."""
    parser = expat.ParserCreate('UTF-8')  # our scanner reads every part as UTF-8
    parser.ordered_attributes = True
    events, text = [], []

    def flush():
        if text:
            events.append('T' + b''.join(text).hex())
            text.clear()

    def start(name, attributes):
        flush()
        events.append('S' + name + ''.join(' %s=%s' % (attributes[i], attributes[i + 1].encode().hex())
                                           for i in range(0, len(attributes), 2)))

    def end(name):
        flush()
        events.append('E' + name)

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = lambda t: text.append(t.encode('utf-8', 'surrogatepass'))
    try:
        parser.Parse(document, True)
    except expat.ExpatError as e:
        return 'ERR ' + str(e), parser.ErrorByteIndex
    flush()
    return 'OK', events


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument('--seed', type=int, default=1)
    arguments.add_argument('--cases', type=int, default=20000)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    arguments.add_argument('--scanner', default=os.path.join(root, 'build-bench', 'bin', 'hostile_scan_xml'))
    options = arguments.parse_args()
    if not os.path.exists(options.scanner):
        sys.exit('no scanner at %s: build hostile_scan_xml with -DGRANWISE_BENCH=ON' % options.scanner)

    rnd = random.Random(options.seed)
    documents = [damaged(rnd, rnd.choice(SEEDS)) for _ in range(options.cases)]
    documents = [d for d in documents if b'<!DOCTYPE' not in d]  # refused by us by design
    with tempfile.TemporaryDirectory() as work:
        paths = []
        for i, d in enumerate(documents):
            paths.append(os.path.join(work, '%d.xml' % i))
            with open(paths[-1], 'wb') as f:
                f.write(d)
        output = subprocess.run([options.scanner, str(options.seed)], input='\n'.join(paths) + '\n',
                                capture_output=True, text=True, errors='replace', check=True).stdout
    ours = [block.strip('\n').split('\n') for block in output.split('END\n')[:-1]]
    assert len(ours) == len(documents)

    refused = newer_names = empty_version = unexplained = 0
    for document, lines in zip(documents, ours):
        verdict, detail = expat_events(document)
        ours_ok, expat_ok = lines[0] == 'OK', verdict == 'OK'
        refused += not ours_ok
        if ours_ok and expat_ok and lines[1:] == detail:
            continue
        if ours_ok == expat_ok == False:
            continue
        if ours_ok and not expat_ok and detail < len(document) and document[detail] >= 0x80:
            newer_names += 1
            continue
        if not ours_ok and expat_ok and (b'version=""' in document or b"version=''" in document):
            empty_version += 1
            continue
        unexplained += 1
        if unexplained <= 20:
            print('differs:', repr(document))
            print('  ours: ', lines[0], lines[1:] if ours_ok and expat_ok else '')
            print('  expat:', verdict, detail if expat_ok else '')
    print('%d documents, %d refused by us; %d names of the fifth edition, %d empty versions; %d unexplained'
          % (len(documents), refused, newer_names, empty_version, unexplained))
    return 1 if unexplained else 0


if __name__ == '__main__':
    sys.exit(main())
