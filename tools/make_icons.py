#!/usr/bin/env python3
"""Draws the program's icons into data/Graphics: the four result icons SunUp, SunDown, SunOn
and NoSun (20 x 20 PNG), the program icon Daylark.ico, the place-list icon Earth.ico, and the
menu pictures Images/Ok, Images/Cancel and Images/Help (16 x 16 PNG) that mark the recent
files that exist, are missing or cannot be checked, and the pictures of the menu items, named
by the items they belong to (Images/Save, Images/Today, ...). For the desktop, the program icon and the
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


# The menu pictures found by the items' names (the name without its trailing digits, cut
# before its last capital until a file is found: "SaveAs1" takes Save.png). Each is a stack
# of shapes, the last shape that covers a point giving its colour.

def picture(*layers):
    def shade(x, y):
        out = None
        for inside, colour in layers:
            if inside(x, y):
                out = colour(x, y) if callable(colour) else colour
        return out

    return render(16, shade)


def box(x1, y1, x2, y2):
    return lambda x, y: x1 <= x <= x2 and y1 <= y <= y2


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ring(cx, cy, r1, r2, start=None, end=None):
    """The band between radii r1 and r2, only between the angles start and end (degrees,
    clockwise from east, as y grows downwards) when they are given."""
    def inside(x, y):
        r = math.hypot(x - cx, y - cy)
        if not r1 <= r <= r2:
            return False
        if start is None:
            return True
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360

    return inside


def seg(ax, ay, bx, by, width):
    return lambda x, y: segment_distance(x, y, ax, ay, bx, by) <= width / 2


def poly(*points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit

    return inside


def either(*shapes):
    return lambda x, y: any(f(x, y) for f in shapes)


def lit(colour):
    """The colour lit from the top left, darker towards the bottom right."""
    return lambda x, y: mix(colour, tuple(c * 3 // 5 for c in colour), (x + y - 4) / 24)


INK = (50, 50, 60)
PAPER = (250, 250, 245)
BLUE = (50, 100, 200)
RED = (200, 40, 40)
GREEN = (40, 150, 60)
YELLOW = (245, 200, 60)
FOLDER = (235, 180, 60)
NIGHT = (30, 40, 100)


def page(*marks):
    """A sheet of paper with a folded corner, and marks over it."""
    outline = poly((2.5, 0.5), (10.5, 0.5), (13.5, 3.5), (13.5, 15.5), (2.5, 15.5))
    sheet = poly((3.5, 1.5), (10, 1.5), (12.5, 4), (12.5, 14.5), (3.5, 14.5))
    fold = poly((9.5, 1), (9.5, 4.5), (13, 4.5))
    return picture((outline, INK), (sheet, PAPER), (fold, (190, 190, 200)), *marks)


def text_lines(x1, x2, rows):
    return either(*(box(x1, r, x2, r + 1) for r in rows))


def folder(*marks):
    return picture((box(0.5, 2.5, 7, 6), INK), (box(1.5, 3.5, 6, 6), lit(FOLDER)),
                   (box(0.5, 4.5, 15.5, 14.5), INK), (box(1.5, 5.5, 14.5, 13.5), lit(FOLDER)),
                   *marks)


def arrow(ax, ay, bx, by, colour, width=2.2, head=4.0):
    """A shaft from (ax, ay) to (bx, by) with a head at the end."""
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    base = (bx - ux * head, by - uy * head)
    wing = head * 0.75
    head_shape = poly((bx + ux * 0.5, by + uy * 0.5), (base[0] - uy * wing, base[1] + ux * wing),
                      (base[0] + uy * wing, base[1] - ux * wing))
    return (either(seg(ax, ay, base[0], base[1], width), head_shape), colour)


def magnifier(mark=None):
    layers = [(seg(10, 10, 14.5, 14.5, 3.2), (110, 70, 40)), (disc(6.5, 6.5, 6), INK),
              (disc(6.5, 6.5, 4.6), lambda x, y: mix((235, 245, 255), (170, 200, 235), (x + y) / 20))]
    if mark:
        layers.append((mark, BLUE))
    return picture(*layers)


def calendar(header):
    return picture((box(1.5, 2.5, 14.5, 15.5), INK), (box(2.5, 3.5, 13.5, 14.5), PAPER),
                   (box(2.5, 3.5, 13.5, 6.5), header), (seg(5, 1, 5, 4.5, 1.6), INK),
                   (seg(11, 1, 11, 4.5, 1.6), INK),
                   (either(*(box(x, y, x + 1.5, y + 1.5) for x in (4, 7.2, 10.4)
                             for y in (8.2, 11.2))), (120, 120, 140)))


def sun_over_horizon(setting):
    """The sun half below the horizon, an arrow above it pointing down when it sets."""
    return picture((box(0, 0, 16, 11), lambda x, y: mix((120, 170, 230), (250, 180, 110), y / 11)),
                   (disc(8, 11, 4.5), (255, 200, 40)), (box(0, 11, 16, 16), (60, 120, 60)),
                   arrow(8, 0.5, 8, 5.5, (255, 255, 255), 1.6, 3) if setting
                   else arrow(8, 5.5, 8, 0.5, (255, 255, 255), 1.6, 3))


def day_bar(day_share):
    return picture((box(0.5, 4.5, 15.5, 11.5), INK),
                   (box(1.5, 5.5, 14.5, 10.5),
                    lambda x, y: (255, 210, 70) if abs(x - 8) < 6.5 * day_share else NIGHT))


def menu_pictures():
    """The pictures of the menu items, by file name."""
    eye = either(poly((0.5, 8), (4, 4.5), (8, 3.5), (12, 4.5), (15.5, 8), (12, 11.5), (8, 12.5),
                      (4, 11.5)))
    globe_land = either(disc(5.5, 6, 3), disc(10.5, 11, 2.6), disc(11, 4.5, 1.5))
    return {
        "New": page((disc(12, 12, 3.6), (255, 215, 0)), (disc(12, 12, 2), (255, 250, 200))),
        "Open": folder(arrow(8, 12, 8, 6.5, GREEN, 2.2, 3.6)),
        "Reopen": folder((ring(8, 9.5, 2.2, 3.8, 200, 120), GREEN),
                         (poly((10.2, 5.2), (13.8, 7.8), (10.2, 10.5)), GREEN)),
        "Close": picture((box(0.5, 1.5, 15.5, 14.5), INK), (box(1.5, 4.5, 14.5, 13.5), PAPER),
                         (box(1.5, 2.5, 14.5, 3.5), BLUE),
                         (either(seg(5, 6.5, 11, 12, 2), seg(11, 6.5, 5, 12, 2)), RED)),
        "Revert": picture((ring(8, 8.5, 3.6, 6, 230, 180), BLUE),
                          (poly((0.5, 4), (6.5, 4), (3.5, 9)), BLUE)),
        "Save": picture((box(0.5, 0.5, 15.5, 15.5), INK), (box(1.5, 1.5, 14.5, 14.5), lit(BLUE)),
                        (box(3.5, 1.5, 12.5, 6.5), (235, 235, 240)),
                        (box(9.5, 2.5, 11, 5.5), INK), (box(3.5, 9.5, 12.5, 14.5), PAPER),
                        (text_lines(4.5, 11.5, (10.5, 12.5)), (150, 150, 170))),
        "Move": page(arrow(1, 9, 15.5, 9, GREEN, 2.4, 4.2)),
        "Delete": picture((box(3.5, 4.5, 12.5, 15.5), INK), (box(4.5, 5.5, 11.5, 14.5), lit((150, 160, 175))),
                          (box(1.5, 2.5, 14.5, 4.5), INK), (box(6, 0.5, 10, 2.5), INK),
                          (either(box(6.3, 7, 7.1, 13), box(8.9, 7, 9.7, 13)), INK)),
        "Properties": page((text_lines(5, 11, (6, 8.5, 11)), (120, 120, 150)),
                           (either(disc(12.5, 12.5, 3.2)), BLUE), (box(12, 11.5, 13, 14.5), PAPER),
                           (box(12, 10, 13, 10.9), PAPER)),
        "Opened": picture((box(4.5, 0.5, 15.5, 11.5), INK), (box(5.5, 1.5, 14.5, 10.5), (225, 225, 235)),
                          (box(0.5, 4.5, 11.5, 15.5), INK), (box(1.5, 5.5, 10.5, 14.5), PAPER),
                          (text_lines(3, 9, (7.5, 10, 12.5)), (120, 120, 150))),
        "Sort": picture(*((box(1.5, y, 1.5 + w, y + 2), lit(BLUE)) for y, w in
                          ((1.5, 4), (5.5, 7), (9.5, 10), (13, 13)))),
        "Exit": picture((box(2.5, 0.5, 10.5, 15.5), INK), (box(3.5, 1.5, 9.5, 14.5), lit((160, 100, 50))),
                        (disc(8, 8.5, 0.9), YELLOW), arrow(7, 8, 15.5, 8, RED, 2.2, 4)),
        "Today": calendar(RED),
        "Date": calendar(BLUE),
        "Previous": picture(arrow(14, 8, 1, 8, BLUE, 3, 6)),
        "Next": picture(arrow(2, 8, 15, 8, BLUE, 3, 6)),
        "Shortest": day_bar(0.25),
        "Longest": day_bar(0.8),
        "Earliest": sun_over_horizon(True),
        "Latest": sun_over_horizon(False),
        "Polar": picture((disc(8, 8, 7.5), INK), (disc(8, 8, 6.5), lit((60, 120, 210))),
                         (disc(8, 8, 3.5), (245, 250, 255)), (disc(8, 8, 1), (180, 200, 230))),
        "Map": picture((box(0.5, 2.5, 15.5, 13.5), INK), (box(1.5, 3.5, 14.5, 12.5), (90, 150, 220)),
                       (either(disc(5, 7, 2.5), disc(11, 9.5, 2.4), box(3, 9, 5, 11.5)), GREEN)),
        "Cross": picture((either(box(7, 0.5, 9, 15.5), box(0.5, 7, 15.5, 9)), RED)),
        "Time": picture((disc(8, 8, 7.5), INK), (disc(8, 8, 6.5), PAPER),
                        (either(seg(8, 8, 8, 3.5, 1.5), seg(8, 8, 11.5, 9.5, 1.5)), INK)),
        "Results": picture((box(0.5, 0.5, 15.5, 15.5), INK), (box(1.5, 1.5, 14.5, 14.5), PAPER),
                           (box(1.5, 1.5, 14.5, 4), BLUE),
                           (text_lines(3, 13, (6.5, 9.5, 12.5)), (120, 120, 150))),
        "Azimuth": picture((disc(8, 8, 7.5), INK), (disc(8, 8, 6.5), PAPER),
                           (poly((8, 1.5), (10, 8), (6, 8)), RED), (poly((8, 14.5), (10, 8), (6, 8)), INK)),
        "Day": day_bar(0.5),
        "Twilight": picture((box(0.5, 4.5, 15.5, 11.5), INK),
                            (box(1.5, 5.5, 14.5, 10.5),
                             lambda x, y: mix((255, 170, 60), NIGHT, (x - 1.5) / 13))),
        "Place": page((text_lines(5, 11, (5, 8, 11)), (120, 120, 150)),
                      (either(disc(11.5, 9.5, 3), poly((9, 11), (14, 11), (11.5, 15.5))), RED),
                      (disc(11.5, 9.5, 1.1), PAPER)),
        "Goto": picture((ring(8, 8, 4.2, 5.8), RED),
                        (either(box(7.3, 0.5, 8.7, 5), box(7.3, 11, 8.7, 15.5), box(0.5, 7.3, 5, 8.7),
                                box(11, 7.3, 15.5, 8.7)), INK)),
        "Zoom": magnifier(),
        "InZoom": magnifier(either(box(4, 5.8, 9, 7.2), box(5.8, 4, 7.2, 9))),
        "OutZoom": magnifier(box(4, 5.8, 9, 7.2)),
        "Fit": picture((box(0.5, 0.5, 15.5, 15.5), INK), (box(1.5, 1.5, 14.5, 14.5), (225, 235, 250)),
                       arrow(8, 8, 3, 3, BLUE, 1.6, 3), arrow(8, 8, 13, 13, BLUE, 1.6, 3)),
        "Center": picture((disc(8, 8, 7.5), RED), (disc(8, 8, 5.5), PAPER), (disc(8, 8, 3.5), RED),
                          (disc(8, 8, 1.5), PAPER)),
        "Grate": picture((box(0.5, 0.5, 15.5, 15.5), (225, 235, 250)),
                         (either(*(box(v, 0.5, v + 1, 15.5) for v in (0.5, 5.3, 10, 14.5)),
                                 *(box(0.5, v, 15.5, v + 1) for v in (0.5, 5.3, 10, 14.5))), INK)),
        "Copy": picture((box(0.5, 0.5, 10.5, 11.5), INK), (box(1.5, 1.5, 9.5, 10.5), PAPER),
                        (box(5.5, 4.5, 15.5, 15.5), INK), (box(6.5, 5.5, 14.5, 14.5), PAPER),
                        (text_lines(8, 13, (7.5, 10, 12.5)), (120, 120, 150))),
        "View": picture((eye, INK), (lambda x, y: eye(x, y) and abs(y - 8) < 3.6 and
                                     math.hypot((x - 8) / 1.2, y - 8) < 5.4, PAPER),
                        (disc(8, 8, 2.9), BLUE), (disc(8, 8, 1.3), INK)),
        "Log": picture((box(2.5, 0.5, 14.5, 15.5), INK), (box(3.5, 1.5, 13.5, 14.5), PAPER),
                       (text_lines(5.5, 12, (4, 6.5, 9, 11.5)), (120, 120, 150)),
                       (box(1, 2.5, 4, 3.5), INK), (box(1, 7, 4, 8), INK), (box(1, 11.5, 4, 12.5), INK)),
        "Logging": picture(*((box(x, 15.5 - h, x + 2.5, 15.5), lit(c)) for x, h, c in
                             ((0.5, 4, GREEN), (4.5, 7, GREEN), (8.5, 11, YELLOW), (12.5, 15, RED)))),
        "Web": picture((disc(8, 8, 7.5), INK), (disc(8, 8, 6.5), lit((70, 130, 220))),
                       (lambda x, y: globe_land(x, y) and math.hypot(x - 8, y - 8) < 6.5, GREEN)),
        "Local": picture((poly((8, 0.5), (15.5, 7.5), (0.5, 7.5)), RED),
                         (box(2.5, 7.5, 13.5, 15.5), INK), (box(3.5, 8, 12.5, 14.5), lit(PAPER)),
                         (box(6.5, 10, 9.5, 15.5), (140, 90, 50))),
        "Parameters": picture((box(0.5, 0.5, 15.5, 15.5), INK), (box(1.5, 1.5, 14.5, 14.5), PAPER),
                              (text_lines(6, 13, (4, 7.5, 11)), (120, 120, 150)),
                              (either(disc(3.7, 4.5, 1), disc(3.7, 8, 1), disc(3.7, 11.5, 1)), BLUE)),
    }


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
    for name, rows in menu_pictures().items():
        png(os.path.join(OUT, "Images", name + ".png"), rows)
    theme_icons(APP_ICON, program_icon, program_svg)
    theme_icons(PLACES_ICON, earth_icon, earth_svg)


if __name__ == "__main__":
    main()
