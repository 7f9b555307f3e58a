"""inventory_watch: inventory rounds, with each tag's read count and last sighting."""
from __future__ import annotations

import datetime
import time
from dataclasses import dataclass
from typing import TYPE_CHECKING, Any, Iterator, Optional

if TYPE_CHECKING:
    from .reader import Reader


@dataclass
class TagSighting:
    """A tag seen in a round: its EPC, the rounds that read it so far, when
    it was first and last read (UTC), and whether this round is its first."""

    epc: bytes
    reads: int
    first_seen: datetime.datetime
    last_seen: datetime.datetime
    new: bool


class InventoryWatch:
    """Iterates over the sightings of repeated inventories; tags holds the
    latest sighting of every tag seen so far, by EPC."""

    def __init__(self, reader: Reader, rounds: Optional[int], seconds: Optional[float],
                 interval: float, inventory: dict[str, Any]) -> None:
        self.reader = reader
        self.rounds = rounds
        self.seconds = seconds
        self.interval = interval
        self.inventory = inventory
        self.tags: dict[bytes, TagSighting] = {}

    def __iter__(self) -> Iterator[TagSighting]:
        deadline = None if self.seconds is None else time.monotonic() + self.seconds
        done = 0
        while self.rounds is None or done < self.rounds:
            if deadline is not None and time.monotonic() >= deadline:
                return
            epcs = self.reader.inventory(**self.inventory)
            now = datetime.datetime.now(datetime.timezone.utc)
            done += 1
            for epc in dict.fromkeys(epcs):  # once per round, in the reader's order
                known = self.tags.get(epc)
                if known is None:
                    sighting = TagSighting(epc, 1, now, now, True)
                else:
                    sighting = TagSighting(epc, known.reads + 1, known.first_seen, now, False)
                self.tags[epc] = sighting
                yield sighting
            if self.interval:
                time.sleep(self.interval)
