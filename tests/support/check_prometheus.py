"""Parses a Prometheus text exposition with the Prometheus client's own
parser and prints each family as "name type samples", one a line; exits
non-zero when the text does not parse."""
import sys

from prometheus_client.parser import text_string_to_metric_families

with open(sys.argv[1], encoding="utf-8") as text:
    for family in text_string_to_metric_families(text.read()):
        if not family.documentation:
            sys.exit(f"{family.name}: no HELP")
        print(family.name, family.type, len(family.samples))
