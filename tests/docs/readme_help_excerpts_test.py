#!/usr/bin/python3
"""The `--help` excerpts of README.md against the programs' real answers:
every line of an excerpt (an indented block that starts with
`$ PROGRAM --help`, up to a line `...` or the block's end) appears in the
program's output, in the same order.
Arguments: README.md, then the programs' paths, each as NAME=PATH."""
import subprocess
import sys


def excerpts(readme):
    """(program name, [lines]) for each excerpt in the text."""
    found = []
    lines = readme.splitlines()
    for i, line in enumerate(lines):
        words = line.strip().split()
        if not (line.startswith('    $ ') and words[2:] == ['--help']):
            continue
        body = []
        for following in lines[i + 1:]:
            if following.strip() == '...':
                break
            if following and not following.startswith('    '):
                break
            body.append(following[4:].rstrip())
        while body and not body[-1]:
            body.pop()
        found.append((words[1], body))
    return found


def missing_line(excerpt, output):
    """The first excerpt line not found in order in output, or None."""
    remaining = iter(line.rstrip() for line in output.splitlines())
    for line in excerpt:
        if not any(candidate == line for candidate in remaining):
            return line
    return None


def main():
    readme_path, *program_args = sys.argv[1:]
    programs = dict(arg.split('=', 1) for arg in program_args)
    with open(readme_path, encoding='utf-8') as readme:
        found = excerpts(readme.read())
    if not found:
        print('FAIL: README.md holds no --help excerpt')
        return 1
    failures = 0
    for name, body in found:
        if name not in programs:
            print(f'FAIL: the excerpt of {name} --help names no program of the build')
            failures += 1
            continue
        output = subprocess.run([programs[name], '--help'], capture_output=True, check=True,
                                encoding='utf-8').stdout
        if len(body) < 3:
            print(f'FAIL: the excerpt of {name} --help is {len(body)} lines')
            failures += 1
        line = missing_line(body, output)
        if line is not None:
            print(f'FAIL: README.md shows "{line}" in {name} --help, which does not print it '
                  'there')
            failures += 1
    if failures == 0:
        print(f'ok: {len(found)} excerpt(s)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
