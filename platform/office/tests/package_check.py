#!/usr/bin/python3
"""Whether packages are well formed as python3's own zipfile and XML parser
see them, for the writers' tests:

    /usr/bin/python3 package_check.py PACKAGE...

For each package: every part's checksum (zipfile.testzip), every XML part
parsed, every part but [Content_Types].xml given a content type (a default
by extension or an override), every override and every internal
relationship target naming a part the package holds. Prints "ok NAME" per
package, or the problems found, one a line.
"""
import posixpath
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

TYPES = "{http://schemas.openxmlformats.org/package/2006/content-types}"
RELATIONSHIPS = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def check(path):
    problems = []
    with zipfile.ZipFile(path) as package:
        bad = package.testzip()
        if bad:
            return ["%s: the part %s fails its checksum" % (path, bad)]
        names = package.namelist()
        if len(set(names)) != len(names):
            problems.append("a part name comes twice")
        parsed = {}
        for name in names:
            if name.endswith(".xml") or name.endswith(".rels"):
                try:
                    parsed[name] = ElementTree.fromstring(package.read(name))
                except ElementTree.ParseError as error:
                    problems.append("%s is no XML: %s" % (name, error))
        types = parsed.get("[Content_Types].xml")
        if types is not None:
            defaults = {d.get("Extension").lower() for d in types.findall(TYPES + "Default")}
            overrides = {o.get("PartName").lstrip("/") for o in types.findall(TYPES + "Override")}
            for name in names:
                if name == "[Content_Types].xml" or name.endswith("/"):
                    continue
                if name not in overrides and name.rsplit(".", 1)[-1].lower() not in defaults:
                    problems.append("%s has no content type" % name)
            for name in overrides - set(names):
                problems.append("the content type of %s names no part" % name)
        for name, root in parsed.items():
            if not name.endswith(".rels"):
                continue
            source = posixpath.dirname(posixpath.dirname(name))
            for r in root.findall(RELATIONSHIPS + "Relationship"):
                if r.get("TargetMode") == "External":
                    continue
                target = r.get("Target")
                part = target.lstrip("/") if target.startswith("/") else posixpath.normpath(
                    posixpath.join(source, target))
                if part not in names:
                    problems.append("%s: %s leads to %s, which is missing" % (name, r.get("Id"), part))
    return ["%s: %s" % (path, p) for p in problems] or ["ok " + path]


def main():
    for path in sys.argv[1:]:
        for line in check(path):
            print(line)


if __name__ == "__main__":
    main()
