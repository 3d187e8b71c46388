#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates JSON Lines against a JSON Schema: every line of the files given
# (or of standard input) must be one JSON object that the schema accepts.
# Numbers JSON does not have (NaN, Infinity) are errors too.
# Usage: validate_json_lines.py SCHEMA [FILE...]; exit 1 with the faults listed.
import json
import sys

import jsonschema


def reject_constant(name):
    raise ValueError("not a JSON number: " + name)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    sources = sys.argv[2:] or ["-"]
    faults = lines = 0
    for source in sources:
        stream = sys.stdin.buffer if source == "-" else open(source, "rb")
        for number, raw in enumerate(stream, 1):
            lines += 1
            where = "%s:%d" % (source, number)
            try:
                value = json.loads(raw.decode("utf-8"), parse_constant=reject_constant)
            except (UnicodeDecodeError, ValueError) as error:
                print("%s: %s" % (where, error))
                faults += 1
                continue
            for error in validator.iter_errors(value):
                path = "/".join(str(p) for p in error.absolute_path)
                print("%s: %s%s" % (where, path + ": " if path else "", error.message))
                faults += 1
    if lines == 0:
        print("no lines to validate")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
