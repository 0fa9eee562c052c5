#!/usr/bin/env python3
"""Makes data/Places/World.csv, the sample place list, from the time-zone database's
zone.tab (package tzdata): one place per zone, named after the zone's city, at the zone's
principal location. Coordinates are written with four decimals; the latitude is
south-positive, as in every place list of the program."""

import re
import sys
from pathlib import Path

ZONE_TAB = Path("/usr/share/zoneinfo/zone.tab")
OUT = Path(__file__).resolve().parent.parent / "data" / "Places" / "World.csv"


def degrees(text, degree_digits):
    """ISO 6709 +DDMM[SS] or +DDDMM[SS] as decimal degrees."""
    sign = -1 if text[0] == "-" else 1
    digits = text[1:]
    d = int(digits[:degree_digits])
    m = int(digits[degree_digits:degree_digits + 2])
    s = int(digits[degree_digits + 2:] or 0)
    return sign * (d + m / 60 + s / 3600)


def field(text):
    """Quotes a field that holds a separator or a double quote."""
    if any(c in text for c in '",;\t'):
        return '"' + text.replace('"', '""') + '"'
    return text


def main():
    places = []
    for line in ZONE_TAB.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        code, coords, zone = line.split("\t")[:3]
        m = re.fullmatch(r"([+-]\d{4}(?:\d{2})?)([+-]\d{5}(?:\d{2})?)", coords)
        if not m:
            sys.exit(f"unreadable coordinates {coords!r} of {zone}")
        lat_north = degrees(m.group(1), 2)
        lon_east = degrees(m.group(2), 3)
        city = zone.rsplit("/", 1)[-1].replace("_", " ")
        places.append((city, lon_east, -lat_north))
    places.sort(key=lambda p: p[0])
    lines = ["#Place,Longitude,Latitude"]
    for name, lon, lat in places:
        lines.append(f"{field(name)},{lon:.4f},{lat:.4f}")
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))
    print(f"{len(places)} places written to {OUT}")


if __name__ == "__main__":
    main()
