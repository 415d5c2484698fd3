#!/usr/bin/env python3
"""Checks that the commands and paths the documents name are there, so that
none goes stale when the tree changes. It reads README.md, CONTRIBUTING.md,
the pages of docs/ and fuzz/README.md:

- a link or picture ([text](target)) leads to a file of the tree;
- a path of the tree (one that starts with a top-level folder or file, in
  code or a code span) names a file or folder that exists; placeholders in
  capitals or <angle brackets> and * stand for any name;
- a program of the build (build/bin/NAME) is built in BUILD_DIR, and any
  other build folder (build-asan/, build-fuzz/ ...) is one that a script, a
  preset or a documented command makes;
- a command that runs a script of the tree names an executable script, and
  each word it passes (an option or a stage) is one the script knows (in its
  text, or a file of a folder it names, as a fuzz target is);
- a CMake option (-DVX_...) is one the CMake files define, a preset
  (--preset NAME) is one of CMakePresets.json, and a ctest selection
  (-R, -L, -LE) selects at least one test of BUILD_DIR.

Usage: check_doc_references.py SOURCE_DIR BUILD_DIR"""
import glob
import json
import pathlib
import re
import shlex
import subprocess
import sys

root = pathlib.Path(sys.argv[1]).resolve()
build = pathlib.Path(sys.argv[2]).resolve()
problems = []

pages = [root / 'README.md', root / 'CONTRIBUTING.md', root / 'fuzz/README.md']
pages += sorted((root / 'docs').glob('*.md'))

# The tree's files: git's list, or (outside a clone) the files on disk.
try:
    tracked = subprocess.run(['git', '-C', str(root), 'ls-files'], capture_output=True, text=True).stdout.split()
except OSError:
    tracked = []
if not tracked:
    tracked = [str(p.relative_to(root)) for p in root.rglob('*')
               if p.is_file() and not p.relative_to(root).parts[0].startswith(('build', '.git'))]
top_level = {name.split('/')[0] for name in tracked} | {p.name for p in root.iterdir() if not p.name.startswith('build')}
top_level -= {'.git'}

cmake_text = ''.join(p.read_text(encoding='utf-8', errors='replace') for p in
                     list(root.glob('**/CMakeLists.txt')) + list(root.glob('cmake/*.cmake'))
                     if not any(part.startswith('build') for part in p.relative_to(root).parts))
scripts_text = ''.join(p.read_text(encoding='utf-8', errors='replace') for p in (root / 'scripts').iterdir()
                       if p.is_file())
presets = json.loads((root / 'CMakePresets.json').read_text(encoding='utf-8'))
preset_names = {kind: {p['name'] for p in presets.get(kind, [])}
                for kind in ('configurePresets', 'buildPresets', 'testPresets')}
preset_dirs = {p['binaryDir'].replace('${sourceDir}/', '') for p in presets['configurePresets'] if 'binaryDir' in p}

placeholder = re.compile(r'^(?:[A-Z][A-Z0-9_]*|<[^>]*>|\*)$')


def as_glob(path):
    """The path with its placeholders as wildcards, braces expanded."""
    parts = []
    for part in path.split('/'):
        part = re.sub(r'<[^>]*>', '*', part)
        part = re.sub(r'\b[A-Z][A-Z0-9_]{1,}\b', '*', part) if not re.fullmatch(r'[A-Z]+\.md', part) else part
        parts.append(part)
    pattern = '/'.join(parts)
    braces = re.search(r'\{([^}]*)\}', pattern)
    if braces:
        return [pattern[:braces.start()] + choice + pattern[braces.end():] for choice in braces.group(1).split(',')]
    return [pattern]


def code_of(text):
    """The indented code blocks (lines) and the code spans of a page."""
    blocks, spans = [], []
    previous_blank = True
    in_block = False
    in_fence = False
    for line in text.splitlines():
        if line.startswith('```'):
            in_fence = not in_fence
            continue
        if in_fence:
            spans.append(line)
            continue
        if line.startswith('    ') and (previous_blank or in_block) and line.strip():
            blocks.append(line.strip())
            in_block = True
        elif line.strip():
            in_block = False
            spans += re.findall(r'`([^`]+)`', line)
        previous_blank = not line.strip()
    return blocks, spans


def words_of(command):
    try:
        return shlex.split(command, comments=True)
    except ValueError:
        return command.split()


documented_build_dirs = set()


def check_path(page, token):
    token = token.rstrip('.,;:)').lstrip('(')
    if not token or token.startswith(('/', '~', '$', '-', '.')) or '://' in token or '\\' in token:
        return
    first = token.split('/')[0]
    if first == 'build' or first.startswith('build-'):
        check_build_path(page, token)
        return
    if first not in top_level or ('/' not in token and not (root / token).is_file()):
        return
    if not any(glob.glob(str(root / pattern)) for pattern in as_glob(token)):
        problems.append(f'{page}: names {token}, which is not in the tree')


def check_build_path(page, token):
    first, _, rest = token.partition('/')
    if first != 'build' and first not in preset_dirs and first not in documented_build_dirs \
            and first not in scripts_text:
        problems.append(f'{page}: names {token}, a build folder that no script, preset or command makes')
    match = re.fullmatch(r'bin/([\w.-]+)', rest)
    if first == 'build' and match and not placeholder.match(match.group(1)):
        if not (build / 'bin' / match.group(1)).exists():
            problems.append(f'{page}: names {token}, which the build does not make')


def check_script(page, words):
    script = root / words[0]
    if not script.is_file():
        problems.append(f'{page}: runs {words[0]}, which is not in the tree')
        return
    if not script.stat().st_mode & 0o111:
        problems.append(f'{page}: runs {words[0]}, which is not executable')
    text = script.read_text(encoding='utf-8', errors='replace')
    for word in words[1:]:
        if word in ('&&', '||', '|', ';', '>', '<', '2>&1') or word.startswith(('>', '<', '$')):
            break
        if placeholder.match(word) or re.fullmatch(r'[\d.]+', word) or '/' in word or '"' in word:
            continue
        if word not in text and not any(name.rsplit('/', 1)[-1] == word and name.rsplit('/', 1)[0] + '/' in text
                                        for name in tracked if '/' in name):
            problems.append(f'{page}: runs {words[0]} {word}, a word the script does not know')


def check_cmake_words(page, words):
    for index, word in enumerate(words):
        option = re.match(r'-D(VX_\w+)=', word)
        if option and option.group(1) not in cmake_text:
            problems.append(f'{page}: sets {option.group(1)}, which no CMake file defines')
        if word == '-B' and index + 1 < len(words):
            documented_build_dirs.add(words[index + 1].split('/')[0])
        if word == '--preset' and index + 1 < len(words):
            kind = 'configurePresets'
            if words[0] == 'ctest':
                kind = 'testPresets'
            elif '--build' in words[:index]:
                kind = 'buildPresets'
            preset = words[index + 1].rstrip(').,;')
            if preset not in preset_names[kind]:
                problems.append(f'{page}: names the preset {preset}, which is not a {kind[:-1]}')


def check_ctest_selection(page, words):
    for index, word in enumerate(words[:-1]):
        if word in ('-R', '-L', '-LE'):
            listed = subprocess.run(['ctest', '-N', word, words[index + 1]], cwd=build,
                                    capture_output=True, text=True).stdout
            count = re.search(r'Total Tests: (\d+)', listed)
            if not count or int(count.group(1)) == 0:
                problems.append(f'{page}: ctest {word} {words[index + 1]} selects no test')


def check_command(page, command):
    for part in re.split(r'&&|\|\||;|\|', command):
        words = words_of(part.strip().lstrip('('))
        while words and re.match(r'^[A-Z_][A-Z0-9_]*=', words[0]):
            words = words[1:]
        if words and words[0] in ('sudo', 'env', 'exec', 'nice', 'time'):
            words = words[1:]
        if not words:
            continue
        if words[0] in ('cmake', 'ctest', 'cpack'):
            check_cmake_words(page, words)
            if words[0] == 'ctest':
                check_ctest_selection(page, words)
        elif re.match(r'(scripts|examples|bench|tests|programs|fuzz)/\S+\.sh$', words[0]):
            check_script(page, words)
        for word in words:
            if '/' in word:
                check_path(page, word)


# The build folders that the documents' own commands make count as made.
for page in pages:
    for line in code_of(page.read_text(encoding='utf-8'))[0]:
        for match in re.finditer(r'-B\s+(\S+)', line):
            documented_build_dirs.add(match.group(1).split('/')[0])

for page in pages:
    text = page.read_text(encoding='utf-8')
    name = page.relative_to(root)
    for target in re.findall(r'\]\(([^)\s]+)\)', text):
        if re.match(r'^[a-z]+:', target) or target.startswith('#'):
            continue
        if not (page.parent / target.split('#')[0]).exists():
            problems.append(f'{name}: links to {target}, which is not there')
    blocks, spans = code_of(text)
    for line in blocks:
        check_command(name, line)
    for span in spans:
        words = words_of(span)
        if words and (words[0] in ('cmake', 'ctest') or re.match(r'\S+\.sh$', words[0])):
            check_command(name, span)
        else:
            for word in re.split(r'[\s,]+', span):
                if '/' in word or (root / word).is_file():
                    check_path(name, word)
    if '../shared' in text:
        problems.append(f'{name}: sends the reader outside the repository (../shared)')

for problem in problems:
    print(problem)
print(f'{len(pages)} pages checked, {len(problems)} problems')
sys.exit(1 if problems else 0)
