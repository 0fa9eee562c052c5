#!/usr/bin/env python3
"""Draws the program's icons into data/Graphics: the four result icons SunUp, SunDown, SunOn
and NoSun (20 x 20 PNG), the program icon Daylark.ico, the place-list icon Earth.ico, and the
menu pictures Images/Ok, Images/Cancel and Images/Help (16 x 16 PNG) that mark the recent
files that exist, are missing or cannot be checked. For the desktop, the program icon and the
place-list icon go into packaging/icons as a hicolor theme: PNG from 16 to 256 pixels and
a scalable SVG drawn from the same shapes.

Everything is drawn here from circles, bands and polygons, four-by-four supersampled, and
written with zlib (PNG) and the plain icon format (32-bit DIB entries), so the files can be
made again on any machine with Python 3:  tools/make_icons.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "data", "Graphics")
THEME = os.path.join(ROOT, "packaging", "icons", "hicolor")
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The theme names: the program's icon and the icon of its place-list file type.
APP_ICON = ("apps", "daylark")
PLACES_ICON = ("mimetypes", "application-x-daylark-places")
SS = 4  # supersampling per axis


def render(size, shade):
    """Pixels (r, g, b, a) of a size x size picture; shade(x, y) gives the colour at a point
    in picture units (0..size), or None for transparent."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c is not None:
                        a = c[3] if len(c) > 3 else 255
                        for i in range(3):
                            acc[i] += c[i] * a
                        acc[3] += a
            n = SS * SS
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(acc[3] / n),))
        rows.append(row)
    return rows


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(c1[i] + (c2[i] - c1[i]) * t) for i in range(3))


def png(path, rows):
    size_y, size_x = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size_x, size_y, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def ico(path, pictures):
    """An icon file of 32-bit DIB entries, one per picture (each a square list of rows)."""
    entries, images = [], []
    offset = 6 + 16 * len(pictures)
    for rows in pictures:
        n = len(rows)
        header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
        pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
        mask_row = ((n + 31) // 32) * 4
        mask = b"".join(
            bytes(
                sum((1 << (7 - b)) for b in range(8) if x * 8 + b < n and row[x * 8 + b][3] == 0)
                for x in range(mask_row))
            for row in reversed(rows))
        image = header + pixels + mask
        entries.append(struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(image), offset))
        images.append(image)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(pictures)) + b"".join(entries) + b"".join(images))


SKY_TOP, SKY_LOW = (40, 90, 190), (150, 200, 250)
GROUND = (50, 110, 50)
SUN = (255, 215, 40)


def horizon_icon(rising):
    def shade(x, y):
        horizon = 13.0
        if y >= horizon:
            return GROUND
        glow = (255, 170, 80) if rising else (240, 110, 60)
        sky = mix(SKY_TOP, glow, (y / horizon) ** 1.5)
        if math.hypot(x - 10, y - horizon) < 5.5:
            return SUN
        # The arrow above the sun: up for sunrise, down for sunset; a shaft and a head.
        shaft = (3.5, 7.0) if rising else (0.5, 4.0)
        if abs(x - 10) < 0.8 and shaft[0] < y < shaft[1]:
            return (255, 255, 255)
        tip_y, base_y = (0.5, 4.0) if rising else (7.0, 3.5)
        d = (y - tip_y) / (base_y - tip_y)
        if 0 <= d <= 1 and abs(x - 10) < 3 * d:
            return (255, 255, 255)
        return sky

    return render(20, shade)


def sun_on():
    def shade(x, y):
        dx, dy = x - 10, y - 10
        r = math.hypot(dx, dy)
        if r < 5:
            return SUN
        angle = math.atan2(dy, dx)
        if 6 < r < 9 and abs(math.sin(4 * angle)) < 0.28:
            return (255, 180, 30)
        return mix(SKY_LOW, SKY_TOP, y / 20)

    return render(20, shade)


def no_sun():
    stars = [(4, 4), (15, 3), (3, 14), (16, 16), (12, 6)]

    def shade(x, y):
        if math.hypot(x - 10, y - 10) < 6 and math.hypot(x - 12.5, y - 8) > 5:
            return (235, 235, 205)
        for sx, sy in stars:
            if abs(x - sx) + abs(y - sy) < 0.6:
                return (255, 255, 255)
        return mix((10, 15, 50), (30, 40, 90), y / 20)

    return render(20, shade)


def program_icon(n):
    s = n / 32.0

    def shade(x, y):
        x, y = x / s, y / s
        if math.hypot(x - 16, y - 16) > 15.5:
            return None
        if y > 21:
            return mix(GROUND, (20, 60, 30), (y - 21) / 11)
        if math.hypot(x - 16, y - 21) < 8:
            return SUN
        angle = math.atan2(y - 21, x - 16)
        r = math.hypot(x - 16, y - 21)
        if 9.5 < r < 13 and abs(math.sin(5 * angle)) < 0.25:
            return (255, 190, 40)
        return mix((250, 150, 60), SKY_TOP, (21 - y) / 16)

    return render(n, shade)


def earth_icon(n):
    s = n / 32.0
    lands = [(12, 11, 5, 4), (20, 20, 6, 5), (10, 22, 3, 4), (22, 9, 4, 2)]

    def shade(x, y):
        x, y = x / s, y / s
        r = math.hypot(x - 16, y - 16)
        if r > 15:
            return None
        light = 1 - 0.35 * max(0.0, ((x - 11) + (y - 11)) / 30)
        colour = (40, 100, 210)
        for lx, ly, rx, ry in lands:
            if ((x - lx) / rx) ** 2 + ((y - ly) / ry) ** 2 < 1:
                colour = (60, 150, 60)
        if r > 14:
            colour = (20, 50, 120)
        return tuple(round(c * light) for c in colour)

    return render(n, shade)


def hex_colour(c):
    return "#%02x%02x%02x" % tuple(c)


def program_svg():
    """The program icon in a 32-unit square: sky, ten rays and the sun half set in the
    ground, inside the disc of radius 15.5 (the same shapes as program_icon)."""
    rays = []
    half = math.asin(0.25) / 5  # a ray is where |sin(5 angle)| < 0.25
    for k in range(10):
        a = k * math.pi / 5
        points = [(16 + r * math.cos(a + s * half), 21 + r * math.sin(a + s * half))
                  for r, s in ((9.5, -1), (13, -1), (13, 1), (9.5, 1))]
        rays.append('<polygon points="%s"/>' % " ".join("%.3f,%.3f" % p for p in points))
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<defs>
<clipPath id="disc"><circle cx="16" cy="16" r="15.5"/></clipPath>
<linearGradient id="sky" x1="0" y1="5" x2="0" y2="21" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="{hex_colour(SKY_TOP)}"/><stop offset="1" stop-color="#fa963c"/>
</linearGradient>
<linearGradient id="ground" x1="0" y1="21" x2="0" y2="32" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="{hex_colour(GROUND)}"/><stop offset="1" stop-color="#143c1e"/>
</linearGradient>
</defs>
<g clip-path="url(#disc)">
<rect width="32" height="32" fill="url(#sky)"/>
<g fill="#ffbe28">{"".join(rays)}</g>
<circle cx="16" cy="21" r="8" fill="{hex_colour(SUN)}"/>
<rect y="21" width="32" height="11" fill="url(#ground)"/>
</g>
</svg>
'''


def earth_svg():
    """The place-list icon in a 32-unit square: the sea, four lands, a dark rim and the
    light falling from the upper left (the same shapes as earth_icon)."""
    lands = "".join('<ellipse cx="%d" cy="%d" rx="%d" ry="%d"/>' % land
                    for land in ((12, 11, 5, 4), (20, 20, 6, 5), (10, 22, 3, 4), (22, 9, 4, 2)))
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<defs>
<clipPath id="globe"><circle cx="16" cy="16" r="14"/></clipPath>
<linearGradient id="shadow" x1="11" y1="11" x2="26" y2="26" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.35"/>
</linearGradient>
</defs>
<circle cx="16" cy="16" r="15" fill="#143278"/>
<circle cx="16" cy="16" r="14" fill="#2864d2"/>
<g clip-path="url(#globe)" fill="#3c963c">{lands}</g>
<circle cx="16" cy="16" r="15" fill="url(#shadow)"/>
</svg>
'''


def theme_icons(kind_name, draw, svg):
    kind, name = kind_name
    for n in THEME_SIZES:
        folder = os.path.join(THEME, "%dx%d" % (n, n), kind)
        os.makedirs(folder, exist_ok=True)
        png(os.path.join(folder, name + ".png"), draw(n))
    folder = os.path.join(THEME, "scalable", kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(svg())


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def menu_picture(disc, mark):
    """A 16 x 16 disc in the colour disc with a white mark(x, y) over it."""
    def shade(x, y):
        r = math.hypot(x - 8, y - 8)
        if r > 7.5:
            return None
        if mark(x, y):
            return (255, 255, 255)
        return mix(disc, tuple(c // 2 for c in disc), (x + y - 4) / 24)

    return render(16, shade)


def ok_picture():
    return menu_picture((40, 160, 60), lambda x, y: min(
        segment_distance(x, y, 4.5, 8.5, 7, 11), segment_distance(x, y, 7, 11, 11.5, 5)) < 1.2)


def cancel_picture():
    return menu_picture((200, 40, 40), lambda x, y: min(
        segment_distance(x, y, 5, 5, 11, 11), segment_distance(x, y, 11, 5, 5, 11)) < 1.2)


def help_picture():
    def mark(x, y):
        r = math.hypot(x - 8, y - 6)
        hook = 1.6 < r < 3.6 and not (x < 8 and y > 6)
        stem = abs(x - 8) < 1 and 8.5 < y < 10.5
        dot = math.hypot(x - 8, y - 12.5) < 1.1
        return hook or stem or dot

    return menu_picture((40, 90, 200), mark)


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "SunUp.png"), horizon_icon(True))
    png(os.path.join(OUT, "SunDown.png"), horizon_icon(False))
    png(os.path.join(OUT, "SunOn.png"), sun_on())
    png(os.path.join(OUT, "NoSun.png"), no_sun())
    ico(os.path.join(OUT, "Daylark.ico"), [program_icon(16), program_icon(32), program_icon(48)])
    ico(os.path.join(OUT, "Earth.ico"), [earth_icon(16), earth_icon(32)])
    os.makedirs(os.path.join(OUT, "Images"), exist_ok=True)
    png(os.path.join(OUT, "Images", "Ok.png"), ok_picture())
    png(os.path.join(OUT, "Images", "Cancel.png"), cancel_picture())
    png(os.path.join(OUT, "Images", "Help.png"), help_picture())
    theme_icons(APP_ICON, program_icon, program_svg)
    theme_icons(PLACES_ICON, earth_icon, earth_svg)


if __name__ == "__main__":
    main()
