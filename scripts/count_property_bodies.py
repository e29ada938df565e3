#!/usr/bin/env python3
"""Counts the scripted property bodies written by hand: every get_/put_
body (out of line `HRESULT C::get_X(...) {` and inline in a class), and of
those the plain ones, which only read a field into the answer or store the
argument in a field (optionally marking it for saving or telling of the
change)."""
import re, sys, pathlib

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.')
head = re.compile(r'HRESULT\s+(?:(\w+)::)?((?:get|put|putref)_\w+)\s*\(([^)]*)\)\s*(?:const\s*)?(?:override\s*)?(?:final\s*)?\{')
plain_get = [
    re.compile(r'^return\s+(?:core::)?Answer\(\s*\w+\s*,\s*m_\w+\s*\);$'),
    re.compile(r'^(?:if\s*\(\s*!\s*\w+\s*\)\s*return\s+E_POINTER;)?\*\w+\s*=\s*m_\w+;return\s+S_OK;$'),
]
store = re.compile(r'^m_\w+\s*=\s*(?:\w+|(?:core::)?TextOf\(\w+\)|\w+\s*[!=]=\s*(?:VARIANT_TRUE|VARIANT_FALSE|0)|'
                   r'(?:core::)?VariantBool\(\w+\s*!=\s*0\)|\w+\s*!=\s*0)$')
mark = re.compile(r'^(?:Saved\(\)\.Mark|FireOnChanged|SetDirty)\([^;]*\)$')

def body_of(text, start):
    depth, i = 1, start
    while depth and i < len(text):
        c = text[i]
        if c == '{': depth += 1
        elif c == '}': depth -= 1
        i += 1
    return text[start:i - 1]

def plain_put(body):
    stmts = [s.strip() for s in body.split(';') if s.strip()]
    if not stmts or stmts[-1] != 'return S_OK': return False
    stores = [s for s in stmts[:-1] if store.match(s)]
    rest = [s for s in stmts[:-1] if not store.match(s) and not mark.match(s)]
    return len(stores) == 1 and not rest

counts = {k: 0 for k in ('out', 'inline', 'out_get', 'out_put', 'in_get', 'in_put')}
for path in sorted(root.rglob('*')):
    if path.suffix not in ('.cpp', '.h') or 'build' in path.parts or 'tests' in path.parts: continue
    text = path.read_text(errors='replace')
    for m in head.finditer(text):
        where = 'out' if m.group(1) else 'inline'
        counts[where] += 1
        body = re.sub(r'//[^\n]*', '', body_of(text, m.end()))
        flat = re.sub(r'\s+', ' ', body).strip().replace('; ', ';')
        kind = 'get' if m.group(2).startswith('get_') else 'put'
        ok = any(p.match(flat) for p in plain_get) if kind == 'get' else plain_put(flat)
        if ok:
            counts[('out_' if where == 'out' else 'in_') + kind] += 1
            if '-v' in sys.argv: print(f'{path}:{text.count(chr(10), 0, m.start()) + 1}: {m.group(2)}')
print(f"bodies: {counts['out']} out of line, {counts['inline']} inline")
print(f"plain getters: {counts['out_get']} out of line + {counts['in_get']} inline = {counts['out_get'] + counts['in_get']}")
print(f"plain setters: {counts['out_put']} out of line + {counts['in_put']} inline = {counts['out_put'] + counts['in_put']}")
