#!/usr/bin/env python3
"""Open a reader over TCP, print its information, inventory the Gen2 tags in
its field, read the first tag's TID and close the link.

    quorlin_example.py HOST PORT      HOST: an IPv4 address or a host name
"""
import sys

import quorlin


def main(host: str, port: str) -> int:
    print("Quorlin", quorlin.library_version())
    try:
        with quorlin.Reader.open_tcp(host, int(port)) as reader:
            info = reader.info()
            print(info)
            print("information", info.information.hex(" ").upper())
            epcs = reader.inventory()
            print(f"{len(epcs)} tags")
            for epc in epcs:
                print("EPC", epc.hex().upper())
            if epcs:
                tid = reader.read(epcs[0], quorlin.Bank.TID, 0, 4)
                print("TID of the first tag:", tid.hex(" ").upper())
    except quorlin.QuorlinError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
