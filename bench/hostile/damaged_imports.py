#!/usr/bin/env python3
"""Imports thousands of randomly damaged upload files and reports every one handled unsafely.

The files come from a 20-project sample the program writes, and from LibreOffice's .xlsx and
.xls copies of it when LibreOffice is installed (else from the legacy fixtures):
  xml   a part of the workbook (mostly the sheet and its string table) with a few bytes or
        markup tokens inserted, deleted or replaced, then packed again;
  zip   bytes of the packed .xlsx itself damaged;
  xls   bytes of a legacy .xls damaged.
Each goes into a fresh database. Reported: a sanitizer report, a crash or hang, a refusal whose
message holds no Chinese, a refused file that left projects behind, fewer projects taken than
the sample holds, and a damaged .xlsx package taken with data other than the sample's (its
checksums must catch every change). Prints the count of each outcome and exits 1 on a report.

    bench/hostile/damaged_imports.py [--mode xml|zip|xls] [--cases N] [--seed N] [--cli PATH]

Run it against a sanitizer build (GRANWISE_SANITIZE=ON): default build-asan/bin/granwise-cli.
"""
import argparse
import collections
import hashlib
import io
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import zipfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BYTES = list(b'<>&;"\'=/!?-[] \t\r\nax:#019.eE+') + [0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xFF, 0, 1, 0x80]
# Markup a sheet may hold in the wrong place or with hostile values.
TOKENS = [
    b'<c r="A2"><v>1</v></c>', b'<row r="2">', b'</row>', b't="s"', b't="inlineStr"', b't="b"', b't="e"',
    b't="d"', b't="str"', b's="99999"', b'r="XFD1048576"', b'r="A0"', b'r="ZZZZ9"', b'<v>1e308</v>',
    b'<v>-1e400</v>', b'<v>NaN</v>', b'<v>99999999999</v>', b'<v>-1</v>', b'_x0000_', b'_xD800_', b'_x4E2D_',
    b'&#x0;', b'<is><t>x</t></is>', b'<f>1+1</f>', b'xml:space="preserve"', b'<rPh><t>p</t></rPh>', b'9' * 30,
    b'\xe4\xb8\xad' * 5, b'<v></v>', b'<v> 3 </v>', b'<v>0x10</v>', b'<rPr><b/></rPr>', b'</rPr>', b'<rPr/>',
    b'<rPr><t>x</t></rPr>',
]
WORDS = [b'\xff\xff\xff\xff', b'\x00\x00\x00\x00', b'\xff\xff\xff\x7f', b'\x00\x00\x00\x80', b'\x01\x00\x00\x00']


def damaged_xml(rnd, data):
    d = bytearray(data)
    for _ in range(rnd.choice((1, 1, 2, 3, 5))):
        kind, at = rnd.random(), rnd.randint(0, len(d))
        if kind < 0.25 and len(d) > 1:
            at = min(at, len(d) - 1)
            del d[at:at + rnd.choice((1, 1, 2, 8))]
        elif kind < 0.45:
            d[at:at] = bytes([rnd.choice(BYTES)])
        elif kind < 0.65 and at < len(d):
            d[at] = rnd.choice(BYTES) if rnd.random() < 0.5 else rnd.randrange(256)
        elif kind < 0.85:
            d[at:at] = rnd.choice(TOKENS)
        else:
            start = rnd.randint(0, len(d))
            d[at:at] = d[start:start + rnd.randint(1, 200)]
    return bytes(d)


def damaged_package(rnd, path):
    """The workbook with one of its parts damaged, packed again."""
    with zipfile.ZipFile(path) as z:
        parts = [(info.filename, z.read(info.filename)) for info in z.infolist()]
    weights = [8 if 'sheet' in name else 4 if 'sharedStrings' in name else 1 for name, _ in parts]
    target = rnd.choices(range(len(parts)), weights)[0]
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for k, (name, data) in enumerate(parts):
            z.writestr(name, damaged_xml(rnd, data) if k == target else data)
    return out.getvalue()


def damaged_bytes(rnd, path):
    d = bytearray(open(path, 'rb').read())
    for _ in range(rnd.choice((1, 1, 2, 4, 8))):
        kind, at = rnd.random(), rnd.randrange(len(d))
        if kind < 0.6:
            d[at] = rnd.randrange(256)
        elif kind < 0.8:
            d[at:at + 4] = rnd.choice(WORDS)
        elif kind < 0.9:
            del d[at:at + rnd.randint(1, 64)]
        else:
            d[at:at] = d[rnd.randrange(len(d)):][:rnd.randint(1, 64)]
    return bytes(d)


def table_print(db):
    rows = sqlite3.connect(db).execute('select * from TZ_XIANGMU order by 1, 2, 3').fetchall()
    return hashlib.md5(repr(rows).encode()).hexdigest(), len(rows)


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument('--mode', choices=('xml', 'zip', 'xls'), default='xml')
    arguments.add_argument('--cases', type=int, default=2000)
    arguments.add_argument('--seed', type=int, default=1)
    arguments.add_argument('--cli', default=os.path.join(ROOT, 'build-asan', 'bin', 'granwise-cli'))
    options = arguments.parse_args()
    if not os.path.exists(options.cli):
        sys.exit('no program at %s: build granwise-cli with -DGRANWISE_SANITIZE=ON' % options.cli)
    env = dict(os.environ, ASAN_OPTIONS='detect_leaks=1:halt_on_error=1',
               UBSAN_OPTIONS='halt_on_error=1:print_stacktrace=1', LANG=os.environ.get('LANG', 'C.UTF-8'))
    work = tempfile.mkdtemp()
    try:
        empty = os.path.join(work, 'empty.db')
        subprocess.run([options.cli, '--db', empty, 'init'], check=True, capture_output=True, env=env)
        sample = os.path.join(work, 'sample.xlsx')
        shutil.copy(empty, os.path.join(work, 'sample.db'))
        subprocess.run([options.cli, '--db', os.path.join(work, 'sample.db'), 'sample', '--projects', '20',
                        '--out', sample, '--seed', '3'], check=True, capture_output=True, env=env)
        shutil.copy(empty, os.path.join(work, 'expected.db'))
        subprocess.run([options.cli, '--db', os.path.join(work, 'expected.db'), 'import', sample], check=True,
                       capture_output=True, env=env)
        expected = table_print(os.path.join(work, 'expected.db'))
        office = shutil.which('soffice') or shutil.which('libreoffice')
        copies = []
        for target, suffix in (('xlsx:Calc MS Excel 2007 XML', '.xlsx'), ('xls:MS Excel 97', '.xls')):
            if office:
                subprocess.run([office, '--headless', '--calc', '--convert-to', target, '--outdir',
                                os.path.join(work, 'office'), sample], capture_output=True, timeout=300)
                copy = os.path.join(work, 'office', 'sample' + suffix)
                if os.path.exists(copy):
                    copies.append(copy)
        samples = [f for f in [sample] + copies if f.endswith('.xlsx')]
        legacy = [f for f in copies if f.endswith('.xls')]
        fixtures = [os.path.join(ROOT, 'tests', 'fixtures', 'exchange', 'upload-legacy.xls')]
        bases = {'xml': samples, 'zip': samples, 'xls': legacy + fixtures}[options.mode]

        rnd = random.Random(options.seed)
        cases = []
        for i in range(options.cases):
            base = rnd.choice(bases)
            data = damaged_package(rnd, base) if options.mode == 'xml' else damaged_bytes(rnd, base)
            cases.append((i, base, data))

        def run(case):
            i, base, data = case
            path = os.path.join(work, 'c%d%s' % (i, os.path.splitext(base)[1]))
            db = os.path.join(work, 'c%d.db' % i)
            with open(path, 'wb') as f:
                f.write(data)
            shutil.copy(empty, db)
            try:
                r = subprocess.run([options.cli, '--db', db, 'import', path], capture_output=True, timeout=120, env=env)
            except subprocess.TimeoutExpired:
                return 'hangs', path, ''
            said = (r.stdout + r.stderr).decode('utf-8', 'replace')
            if 'Sanitizer' in said or 'runtime error' in said:
                return 'sanitizer report', path, said
            if r.returncode not in (0, 1):
                return 'exit %d' % r.returncode, path, said
            table, count = table_print(db)
            if r.returncode == 1 and not re.search('[\u4e00-\u9fff]', said):
                return 'refused without Chinese', path, said
            if r.returncode == 1 and count:
                return 'refused, %d projects left' % count, path, said
            from_sample = base in samples or 'office' in base
            if r.returncode == 0 and from_sample and count < expected[1]:
                return 'took %d of %d projects' % (count, expected[1]), path, said
            if r.returncode == 0 and options.mode == 'zip' and table != expected[0]:
                return 'damaged package taken with other data', path, said
            os.remove(path)
            os.remove(db)
            return ('taken' if r.returncode == 0 else 'refused'), None, said

        outcomes = collections.Counter()
        reports = 0
        with ThreadPoolExecutor(os.cpu_count() or 2) as pool:
            for outcome, path, said in pool.map(run, cases):
                outcomes[outcome] += 1
                if path:
                    reports += 1
                    keep = os.path.join(tempfile.gettempdir(), 'damaged-import-%d%s' % (reports, os.path.splitext(path)[1]))
                    shutil.copy(path, keep)
                    print('%s: kept as %s\n%s' % (outcome, keep, said[-2000:]))
        print('%s, %d files: %s' % (options.mode, len(cases), ', '.join('%s %d' % kv for kv in sorted(outcomes.items()))))
        return 1 if reports else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
