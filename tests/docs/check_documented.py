#!/usr/bin/env python3
"""Checks that every public operation of include/vx/*.h is documented at its
declaration, as doxygen reads it: a "///" block right above it with an
@param for each parameter and an @return when it returns a value; each header
opens with "/// @file". It also checks that every fatal message the library
can end with (the first text literal of each FatalError call in support/,
host/ and graphics/) appears in the headers' documentation.

Usage: check_documented.py SOURCE_DIR"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
problems = []

declaration = re.compile(
    r'^(?:\[\[noreturn\]\]\s+)?(?P<result>[\w:<>*&\s]+?)\s*\b(?P<name>\w+)\((?P<parameters>[^)]*)\);$')
constant = re.compile(r'^inline constexpr [\w:]+ (?P<name>\w+) = [^;]+;$')
docs_text = []


def parameter_names(text):
    names = []
    for parameter in filter(None, (p.strip() for p in text.split(','))):
        match = re.search(r'(\w+)\s*(=.*)?$', parameter)
        if match and parameter != 'void':
            names.append(match.group(1))
    return names


for header in sorted((root / 'include/vx').glob('*.h')):
    lines = header.read_text(encoding='utf-8').splitlines()
    if not lines or lines[0].strip() != '/// @file':
        problems.append(f'{header.name}: does not open with "/// @file" (doxygen then lists none of its functions)')
    doc = []
    pending = ''
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if stripped.startswith('///'):
            doc.append(stripped[3:].strip())
            docs_text.append(stripped[3:].strip())
            continue
        if pending or ('(' in stripped and not stripped.startswith(('//', '#'))):
            pending = (pending + ' ' + stripped).strip()
            if not pending.endswith(';'):
                continue
            stripped, pending = pending, ''
        where = f'{header.name}:{number}'
        match = declaration.match(stripped) or constant.match(stripped)
        if match:
            name = match.group('name')
            text = ' '.join(doc)
            if not doc:
                problems.append(f'{where}: {name} has no "///" documentation right above it')
            elif 'parameters' in match.groupdict():
                for parameter in parameter_names(match.group('parameters')):
                    if not re.search(r'@param\s+' + parameter + r'\b', text):
                        problems.append(f'{where}: {name}: parameter {parameter} has no @param')
                returns = match.group('result').replace('[[noreturn]]', '').strip()
                if returns != 'void' and '@return' not in text:
                    problems.append(f'{where}: {name} returns {returns} but has no @return')
        elif stripped and not stripped.startswith(('//', '#')):
            problems.append(f'{where}: not understood as a declaration: {stripped}')
        doc = []

documentation = ' '.join(' '.join(docs_text).split())
fatal = re.compile(r'FatalError\([^";]*?"((?:[^"\\]|\\.)*)"', re.M)
for folder in ('support', 'host', 'graphics'):
    for source in sorted((root / folder).glob('*.cpp')):
        for match in fatal.finditer(source.read_text(encoding='utf-8')):
            message = ' '.join(match.group(1).split())
            if message and message not in documentation:
                line = source.read_text(encoding='utf-8').count('\n', 0, match.start()) + 1
                problems.append(f'{folder}/{source.name}:{line}: fatal message not documented: "{message}"')

for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
print('every public operation is documented, with every fatal message')
