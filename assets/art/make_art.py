#!/usr/bin/env python3
"""Writes Clockhop's sprite SVGs and sprites.json into this folder.

The SVG files beside this script are the art's source: the build rasterises
each one at the size sprites.json gives it. This script is how they were made
(one palette, shared shapes); run it again after changing it, then look at the
result before keeping it:

    python3 assets/art/make_art.py

A file edited by hand is overwritten by the next run, so either keep editing
here or stop running this script for that sprite (take it out of sprites()
and keep its entry in sprites.json by hand: a run keeps the entries of listed
sprites it does not make, as long as their SVG is still here).
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- palette
NIGHT_0 = "#050a1d"
NIGHT_1 = "#0a1533"
NIGHT_2 = "#12255a"
NIGHT_3 = "#1d3a7a"
INK = "#0a1330"  # outlines on the dark field

CYAN_L = "#c9fbff"
CYAN = "#5ae2ee"
TEAL = "#1fa8c8"
TEAL_D = "#0f6494"
TEAL_DD = "#0a3a66"

AMBER_L = "#ffe3a0"
AMBER = "#ffbd48"
CORAL = "#ff7a59"
CORAL_D = "#c4462d"

HAZARD_L = "#ff9fb9"
HAZARD = "#ff3f72"
HAZARD_D = "#a0123f"
HAZARD_DD = "#5c0a2a"

STEEL_L = "#59648f"
STEEL = "#2c3558"
STEEL_D = "#151a30"

# World metrics the game's scene is built on.
CLOCK_PPU = 512 / 20  # the bubble is 20 world units at scale 1
UI_PPU = 100


# ---------------------------------------------------------------- helpers
def svg(w, h, body, defs=""):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
    if defs:
        head += f"<defs>\n{defs}\n</defs>\n"
    return head + body + "\n</svg>\n"


def stops(pairs):
    out = []
    for p in pairs:
        offset, colour = p[0], p[1]
        opacity = p[2] if len(p) > 2 else 1
        out.append(f'<stop offset="{offset}" stop-color="{colour}" stop-opacity="{opacity}"/>')
    return "".join(out)


def linear(gid, pairs, x1=0, y1=0, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f"{stops(pairs)}</linearGradient>")


def radial(gid, pairs, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}" fx="{fx}" fy="{fy}"{units}>'
            f"{stops(pairs)}</radialGradient>")


def polar(cx, cy, r, deg):
    """Point at deg degrees clockwise from straight up."""
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def arc_path(cx, cy, r, deg0, deg1):
    """Clockwise arc from deg0 to deg1 (degrees from straight up)."""
    x0, y0 = polar(cx, cy, r, deg0)
    x1, y1 = polar(cx, cy, r, deg1)
    large = 1 if (deg1 - deg0) % 360 > 180 else 0
    return f"M{x0:.2f} {y0:.2f} A{r} {r} 0 {large} 1 {x1:.2f} {y1:.2f}"


def star_points(cx, cy, outer, inner, n=5, rot=0):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        pts.append(polar(cx, cy, r, rot + i * 180 / n))
    return pts


def pts_path(pts):
    return "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in pts) + " Z"


# ---------------------------------------------------------------- clock
def clock_body():
    s, c = 512, 256
    defs = "\n".join([
        radial("fill", [(0, CYAN_L), (0.42, CYAN), (0.78, TEAL), (1, TEAL_D)], fx=0.36, fy=0.3),
        radial("edge", [(0, TEAL_DD, 0), (0.84, TEAL_DD, 0), (1, TEAL_DD, 0.6)]),
        linear("shine", [(0, "#ffffff", 0.95), (1, "#ffffff", 0.15)], 0, 0, 1, 0),
    ])
    sx, sy = polar(c, c, 222, -72)
    body = f"""<circle cx="{c}" cy="{c}" r="250" fill="url(#fill)"/>
<circle cx="{c}" cy="{c}" r="250" fill="url(#edge)"/>
<circle cx="{c}" cy="{c}" r="202" fill="none" stroke="{TEAL_DD}" stroke-opacity="0.45" stroke-width="12"/>
<circle cx="{c}" cy="{c}" r="247" fill="none" stroke="{TEAL_DD}" stroke-width="6"/>
<circle cx="{c}" cy="{c}" r="237" fill="none" stroke="#ffffff" stroke-opacity="0.28" stroke-width="3"/>
<path d="{arc_path(c, c, 226, -75, -8)}" fill="none" stroke="url(#shine)" stroke-width="16" stroke-linecap="round"/>
<circle cx="{sx:.1f}" cy="{sy:.1f}" r="7" fill="#ffffff" opacity="0.9"/>
<path d="{arc_path(c, c, 226, 105, 160)}" fill="none" stroke="{CYAN_L}" stroke-opacity="0.45" stroke-width="9" stroke-linecap="round"/>"""
    return svg(s, s, body, defs)


def clock_glow():
    # 640 px for 25 units: the bubble's edge (20 units) falls at radius 256.
    s, c = 640, 320
    defs = radial("halo", [(0, "#fff6e8", 0.5), (0.7, "#fff6e8", 0.75), (0.8, "#fff6e8", 0.62),
                           (0.88, "#fff6e8", 0.3), (0.94, "#fff6e8", 0.06), (0.98, "#fff6e8", 0)])
    return svg(s, s, f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#halo)"/>', defs)


def clock_face():
    # Light greyscale so the game's tint decides its colour; the tick marks are
    # holes, so the bubble's own colour shows through them on a light or a dark face.
    s, c, r = 512, 256, 196
    ticks = []
    for i in range(12):
        major = i % 3 == 0
        w, r0, r1 = (16, 146, 180) if major else (9, 158, 180)
        ticks.append(f'<rect x="{c - w / 2}" y="{c - r1}" width="{w}" height="{r1 - r0}" rx="{w / 2}" '
                     f'transform="rotate({i * 30} {c} {c})" fill="#000000"/>')
    dots = []
    for i in range(60):
        if i % 5:
            x, y = polar(c, c, 176, i * 6)
            dots.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="2.6" fill="#000000"/>')
    defs = "\n".join([
        radial("disc", [(0, "#ffffff"), (0.72, "#f1f2f4"), (0.93, "#dadde2"), (1, "#c4c8cf")],
               fx=0.42, fy=0.36),
        f'<mask id="holes"><rect width="{s}" height="{s}" fill="#ffffff"/>{"".join(ticks)}{"".join(dots)}</mask>',
    ])
    body = f"""<g mask="url(#holes)">
<circle cx="{c}" cy="{c}" r="{r}" fill="url(#disc)"/>
<circle cx="{c}" cy="{c}" r="{r - 3}" fill="none" stroke="#a9aeb6" stroke-opacity="0.7" stroke-width="6"/>
</g>"""
    return svg(s, s, body, defs)


def hand(active):
    # The pivot is the picture's centre and the hand points up (+y in the world).
    s, c = 512, 256
    defs = "\n".join([
        linear("metal", [(0, "#ffffff"), (0.55, "#ffffff"), (1, "#dcdcdc")], 0, 0, 1, 0),
        linear("hub", [(0, "#ffffff"), (1, "#d6d6d6")], 0, 0, 1, 1),
    ])
    if not active:
        body = f"""<path d="M{c - 11} {c + 26} L{c - 6} {c - 160} Q{c} {c - 174} {c + 6} {c - 160} L{c + 11} {c + 26} Q{c} {c + 38} {c - 11} {c + 26} Z" fill="url(#metal)"/>
<circle cx="{c}" cy="{c}" r="21" fill="url(#hub)"/>
<circle cx="{c}" cy="{c}" r="7" fill="#c4c4c4"/>"""
    else:
        tip = c - 186
        body = f"""<path d="M{c - 16} {c + 28} L{c - 16} {c - 122} L{c + 16} {c - 122} L{c + 16} {c + 28} Q{c} {c + 42} {c - 16} {c + 28} Z" fill="url(#metal)"/>
<path d="M{c - 36} {c - 112} L{c} {tip} L{c + 36} {c - 112} Q{c} {c - 124} {c - 36} {c - 112} Z" fill="url(#metal)" stroke="url(#metal)" stroke-width="10" stroke-linejoin="round"/>
<circle cx="{c}" cy="{c}" r="30" fill="url(#hub)"/>
<circle cx="{c}" cy="{c}" r="30" fill="none" stroke="#bdbdbd" stroke-width="5"/>
<circle cx="{c}" cy="{c}" r="10" fill="#bdbdbd"/>
<circle cx="{c}" cy="{c - 220}" r="9" fill="#ffffff"/>
<circle cx="{c}" cy="{c - 243}" r="6" fill="#ffffff" opacity="0.8"/>"""
    return svg(s, s, body, defs)


# ---------------------------------------------------------------- shot
def point():
    defs = radial("orb", [(0, "#ffffff"), (0.34, "#ffffff"), (0.5, AMBER_L), (0.68, AMBER, 0.75),
                          (0.85, CORAL, 0.25), (1, CORAL, 0)])
    return svg(64, 64, '<circle cx="32" cy="32" r="32" fill="url(#orb)"/>', defs)


def trail():
    defs = radial("soft", [(0, "#fff7e6", 0.95), (0.35, "#fff7e6", 0.7), (0.7, "#fff7e6", 0.22), (1, "#fff7e6", 0)])
    return svg(64, 64, '<circle cx="32" cy="32" r="32" fill="url(#soft)"/>', defs)


def burst_frames(n=8):
    """A bubble popping: the film flashes, tears into arcs and scatters as droplets."""
    rnd = random.Random(7)
    drops = []
    for i in range(18):
        drops.append({
            "angle": i * 360 / 18 + rnd.uniform(-8, 8),
            "reach": rnd.uniform(0.9, 1.0),
            "size": rnd.uniform(0.6, 1.2),
            "warm": i % 4 == 1,
        })
    sparks = [{"angle": 22 + i * 72 + rnd.uniform(-10, 10), "dist": rnd.uniform(0.45, 0.7)} for i in range(5)]
    c = 128
    defs = "\n".join([
        radial("flash", [(0, "#ffffff", 0.95), (0.45, CYAN_L, 0.5), (1, CYAN, 0)]),
        radial("film", [(0, CYAN, 0.05), (0.7, CYAN, 0.14), (0.92, CYAN_L, 0.45), (1, CYAN_L, 0.7)]),
    ])
    frames = []
    for f in range(n):
        parts = []
        if f == 0:
            # the film at its fullest, just before it gives
            parts.append(f'<circle cx="{c}" cy="{c}" r="118" fill="url(#film)"/>')
            parts.append(f'<circle cx="{c}" cy="{c}" r="118" fill="none" stroke="#ffffff" stroke-opacity="0.95" stroke-width="7"/>')
            parts.append(f'<path d="{arc_path(c, c, 100, -70, -18)}" fill="none" stroke="#ffffff" stroke-opacity="0.8" '
                         f'stroke-width="9" stroke-linecap="round"/>')
            parts.append(f'<circle cx="{c}" cy="{c}" r="46" fill="url(#flash)" opacity="0.35"/>')
        if f in (1, 2):
            # the film tears into arcs that snap back
            r, length, width, op = (121, 34, 6, 0.95) if f == 1 else (124, 15, 4, 0.6)
            parts.append(f'<circle cx="{c}" cy="{c}" r="{r - 4}" fill="url(#film)" opacity="{0.55 if f == 1 else 0.2}"/>')
            for k in range(7):
                a0 = k * 360 / 7 + 9 * f
                parts.append(f'<path d="{arc_path(c, c, r, a0, a0 + length)}" fill="none" stroke="#ffffff" '
                             f'stroke-opacity="{op}" stroke-width="{width}" stroke-linecap="round"/>')
        if 1 <= f <= 3:
            r, op = ((92, 0.8), (112, 0.45), (122, 0.18))[f - 1]
            parts.append(f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#flash)" opacity="{op}"/>')
        if 2 <= f <= 5:
            r = 64 + 16 * (f - 2)
            parts.append(f'<circle cx="{c}" cy="{c}" r="{r}" fill="none" stroke="{CYAN_L}" '
                         f'stroke-opacity="{0.55 - 0.12 * (f - 2):.2f}" stroke-width="3"/>')
        if f >= 1:
            # droplets fly off the rim, stretched along their path, shrinking and fading
            k = (f - 1) / (n - 2)
            ease = 1 - (1 - k) ** 1.5
            for d in drops:
                dist = (98 + 24 * ease) * d["reach"]
                size = d["size"] * (6.5 - 4.6 * k)
                stretch = 1 + 1.4 * (1 - k)
                x, y = polar(c, c, dist, d["angle"])
                colour = AMBER_L if d["warm"] else "#ffffff"
                parts.append(f'<ellipse cx="{x:.2f}" cy="{y:.2f}" rx="{size:.2f}" ry="{size * stretch:.2f}" '
                             f'transform="rotate({d["angle"]:.1f} {x:.2f} {y:.2f})" fill="{colour}" '
                             f'opacity="{1 - 0.66 * k:.2f}"/>')
        if 2 <= f <= 6:
            k = (f - 2) / 4
            for sp in sparks:
                x, y = polar(c, c, 120 * sp["dist"] * (0.75 + 0.25 * k), sp["angle"] + 6 * k)
                r = 12 * math.sin(math.pi * (0.2 + 0.8 * k))
                if r > 0.5:
                    pts = star_points(x, y, r, r * 0.28, n=4, rot=f * 8)
                    parts.append(f'<path d="{pts_path(pts)}" fill="{AMBER_L}" opacity="{0.95 - 0.4 * k:.2f}"/>')
        frames.append(svg(256, 256, "\n".join(parts), defs))
    return frames


# ---------------------------------------------------------------- hazards
def obstacle_bar_parts():
    w, h = 512, 64
    defs = "\n".join([
        linear("tube", [(0, HAZARD_L), (0.3, HAZARD), (0.8, HAZARD_D), (1, HAZARD_DD)]),
        linear("core", [(0, "#ffffff", 0), (0.5, "#ffffff", 0.9), (1, "#ffffff", 0)]),
    ])
    body = f"""<rect x="2" y="4" width="{w - 4}" height="{h - 8}" rx="28" fill="{HAZARD_DD}"/>
<rect x="5" y="7" width="{w - 10}" height="{h - 14}" rx="25" fill="url(#tube)"/>
<rect x="22" y="17" width="{w - 44}" height="9" rx="4.5" fill="url(#core)" opacity="0.85"/>
<rect x="26" y="19" width="{w - 52}" height="4" rx="2" fill="#ffffff" opacity="0.9"/>
<rect x="5" y="7" width="{w - 10}" height="{h - 14}" rx="25" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="2"/>"""
    return defs, body


def obstacle_bar():
    defs, body = obstacle_bar_parts()
    return svg(512, 64, body, defs)


def blade_shape(c, deg):
    # one blade from the hub outwards along deg, a rounded paddle
    r0, r1 = 40, 238
    w0, w1 = 26, 58
    # left edge, tip, right edge (in the blade's own frame, pointing up)
    path = (f"M{c - w0} {c - r0} C{c - w0 - 10} {c - 120} {c - w1} {c - 170} {c - w1 + 6} {c - r1 + 40} "
            f"Q{c - w1 + 12} {c - r1} {c} {c - r1} Q{c + w1 - 12} {c - r1} {c + w1 - 6} {c - r1 + 40} "
            f"C{c + w1} {c - 170} {c + w0 + 10} {c - 120} {c + w0} {c - r0} Z")
    return f'<path d="{path}" transform="rotate({deg} {c} {c})"'


def propeller_defs():
    return "\n".join([
        linear("blade", [(0, HAZARD_L), (0.35, HAZARD), (1, HAZARD_D)], 0, 0, 1, 0),
        radial("hub", [(0, STEEL_L), (0.7, STEEL), (1, STEEL_D)], fx=0.38, fy=0.34),
    ])


def blade(c, deg):
    b = blade_shape(c, deg)
    hl = (f'<path d="M{c - 8} {c - 60} C{c - 14} {c - 120} {c - 30} {c - 170} {c - 26} {c - 205}" fill="none" '
          f'stroke="#ffffff" stroke-opacity="0.55" stroke-width="7" stroke-linecap="round" transform="rotate({deg} {c} {c})"/>')
    return (f'{b} fill="{HAZARD_DD}" stroke="{HAZARD_DD}" stroke-width="10" stroke-linejoin="round"/>\n'
            f'{b} fill="url(#blade)"/>\n{hl}')


def propeller_body():
    c = 256
    blades = "\n".join(blade(c, 120 * i) for i in range(3))
    body = f"""{blades}
<circle cx="{c}" cy="{c}" r="54" fill="{STEEL_D}"/>
<circle cx="{c}" cy="{c}" r="48" fill="url(#hub)"/>
<circle cx="{c}" cy="{c}" r="48" fill="none" stroke="{HAZARD}" stroke-opacity="0.8" stroke-width="4"/>
<circle cx="{c}" cy="{c}" r="16" fill="{HAZARD}"/>
<circle cx="{c - 5}" cy="{c - 5}" r="6" fill="#ffffff" opacity="0.8"/>"""
    return body


def propeller():
    return svg(512, 512, propeller_body(), propeller_defs())


def propeller_blade():
    return svg(512, 512, blade(256, 0), propeller_defs())


def laser_emitter_parts():
    defs = "\n".join([
        radial("case", [(0, STEEL_L), (0.75, STEEL), (1, STEEL_D)], fx=0.38, fy=0.32),
        radial("lens", [(0, "#ffffff"), (0.35, HAZARD_L), (0.8, HAZARD), (1, HAZARD_D)]),
    ])
    body = f"""<circle cx="32" cy="32" r="30" fill="{STEEL_D}"/>
<circle cx="32" cy="32" r="27" fill="url(#case)"/>
<circle cx="32" cy="32" r="27" fill="none" stroke="{HAZARD}" stroke-opacity="0.7" stroke-width="2.5"/>
<circle cx="32" cy="32" r="14" fill="url(#lens)"/>
<circle cx="27" cy="27" r="4" fill="#ffffff" opacity="0.85"/>"""
    return defs, body


def laser_emitter():
    defs, body = laser_emitter_parts()
    return svg(64, 64, body, defs)


def laser_beam():
    # Every column is the same, so the beam tiles and stretches along x.
    defs = linear("beam", [(0, HAZARD, 0), (0.2, HAZARD, 0.25), (0.36, HAZARD, 0.85), (0.44, HAZARD_L),
                           (0.5, "#ffffff"), (0.56, HAZARD_L), (0.64, HAZARD, 0.85), (0.8, HAZARD, 0.25),
                           (1, HAZARD, 0)])
    return svg(256, 32, '<rect width="256" height="32" fill="url(#beam)"/>', defs)


# ---------------------------------------------------------------- backgrounds
def soft_blob_defs():
    out = []
    for name, colour in (("cyan", CYAN), ("teal", TEAL), ("amber", AMBER), ("violet", "#7a6cff")):
        out.append(radial(f"blob_{name}", [(0, colour, 1), (0.6, colour, 0.45), (1, colour, 0)]))
    return "\n".join(out)


def starfield(rnd, w, h, count, max_op):
    out = []
    for _ in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.choice([0.9, 1.1, 1.4, 1.8, 2.3])
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="#dbe8ff" opacity="{rnd.uniform(0.12, max_op):.2f}"/>')
    return "\n".join(out)


def bg_field():
    w, h = 1920, 1080
    rnd = random.Random(11)
    defs = "\n".join([
        linear("sky", [(0, "#10214d"), (0.55, "#0b1838"), (1, "#070f27")]),
        radial("lift", [(0, NIGHT_3, 0.55), (1, NIGHT_3, 0)], cx=0.5, cy=0.42, r=0.62),
        radial("vignette", [(0, "#02050f", 0), (0.62, "#02050f", 0), (1, "#02050f", 0.6)], r=0.72),
        soft_blob_defs(),
    ])
    blobs = []
    for colour, x, y, r, op in (("teal", 260, 220, 340, 0.07), ("cyan", 1650, 860, 420, 0.06),
                                ("amber", 1560, 170, 230, 0.045), ("violet", 420, 900, 380, 0.06),
                                ("cyan", 980, 560, 520, 0.035), ("teal", 1800, 420, 200, 0.05)):
        blobs.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#blob_{colour})" opacity="{op}"/>')
    # a very faint giant dial behind the play field
    dial = []
    for i in range(60):
        major = i % 5 == 0
        x0, y0 = polar(960, 540, 505 if major else 515, i * 6)
        x1, y1 = polar(960, 540, 530, i * 6)
        dial.append(f'<line x1="{x0:.1f}" y1="{y0:.1f}" x2="{x1:.1f}" y2="{y1:.1f}" stroke="#9fc4ff" '
                    f'stroke-opacity="{0.07 if major else 0.04}" stroke-width="{6 if major else 3}" stroke-linecap="round"/>')
    body = f"""<rect width="{w}" height="{h}" fill="url(#sky)"/>
<rect width="{w}" height="{h}" fill="url(#lift)"/>
{chr(10).join(blobs)}
<circle cx="960" cy="540" r="560" fill="none" stroke="#9fc4ff" stroke-opacity="0.035" stroke-width="3"/>
<circle cx="960" cy="540" r="470" fill="none" stroke="#9fc4ff" stroke-opacity="0.025" stroke-width="2"/>
{chr(10).join(dial)}
{starfield(rnd, w, h, 150, 0.45)}
<rect width="{w}" height="{h}" fill="url(#vignette)"/>"""
    return svg(w, h, body, defs)


def deco_bubble(x, y, r, op, hand_deg):
    hx, hy = polar(x, y, r * 0.62, hand_deg)
    return f"""<g opacity="{op}">
<circle cx="{x}" cy="{y}" r="{r}" fill="url(#deco)"/>
<circle cx="{x}" cy="{y}" r="{r * 0.78:.1f}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="{r * 0.03:.1f}"/>
<path d="{arc_path(x, y, r * 0.9, -70, -15)}" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="{r * 0.06:.1f}" stroke-linecap="round"/>
<line x1="{x}" y1="{y}" x2="{hx:.1f}" y2="{hy:.1f}" stroke="#ffffff" stroke-opacity="0.55" stroke-width="{r * 0.07:.1f}" stroke-linecap="round"/>
</g>"""


def bg_menu():
    w, h = 1920, 1080
    rnd = random.Random(23)
    defs = "\n".join([
        linear("sky", [(0, "#1a2a6e"), (0.5, "#0f1a4a"), (1, "#070c26")]),
        radial("sun", [(0, "#ffcf7a", 0.32), (0.35, CORAL, 0.12), (1, CORAL, 0)], cx=0.5, cy=0.0, r=0.7),
        radial("vignette", [(0, "#02050f", 0), (0.6, "#02050f", 0), (1, "#02050f", 0.65)], r=0.72),
        radial("deco", [(0, CYAN_L, 0.35), (0.6, CYAN, 0.25), (1, TEAL, 0.6)], fx=0.36, fy=0.3),
        linear("ray", [(0, "#ffe3a0", 0.09), (0.7, "#ffe3a0", 0.02), (1, "#ffe3a0", 0)]),
        soft_blob_defs(),
    ])
    rays = []
    for i in range(9):
        a = -52 + i * 13
        x0, y0 = 960, -60
        xa, ya = polar(x0, y0, 1400, 180 + a - 3.2)
        xb, yb = polar(x0, y0, 1400, 180 + a + 3.2)
        rays.append(f'<path d="M{x0} {y0} L{xa:.0f} {ya:.0f} L{xb:.0f} {yb:.0f} Z" fill="url(#ray)" opacity="{0.5 + 0.5 * (i % 2)}"/>')
    bubbles = [deco_bubble(x, y, r, op, d) for x, y, r, op, d in (
        (190, 830, 150, 0.55, 40), (1730, 250, 120, 0.5, 300), (1610, 900, 210, 0.45, 130),
        (330, 210, 80, 0.45, 200), (1380, 120, 46, 0.5, 80), (560, 1000, 58, 0.4, 250),
        (1860, 640, 60, 0.35, 10), (70, 470, 52, 0.35, 160))]
    body = f"""<rect width="{w}" height="{h}" fill="url(#sky)"/>
<rect width="{w}" height="{h}" fill="url(#sun)"/>
{chr(10).join(rays)}
<circle cx="300" cy="760" r="480" fill="url(#blob_violet)" opacity="0.12"/>
<circle cx="1650" cy="300" r="420" fill="url(#blob_teal)" opacity="0.12"/>
<circle cx="1500" cy="950" r="360" fill="url(#blob_amber)" opacity="0.07"/>
{starfield(rnd, w, h, 130, 0.5)}
{chr(10).join(bubbles)}
<path d="M{-20} 940 Q 480 860 960 930 T 1940 900 V1100 H-20 Z" fill="#060b22" opacity="0.55"/>
<rect width="{w}" height="{h}" fill="url(#vignette)"/>"""
    return svg(w, h, body, defs)


def light_overlay():
    defs = radial("light", [(0, "#ffffff", 0.85), (0.2, "#ffffff", 0.62), (0.45, "#ffffff", 0.3),
                            (0.7, "#ffffff", 0.09), (0.88, "#ffffff", 0.02), (1, "#ffffff", 0)])
    return svg(1024, 1024, '<circle cx="512" cy="512" r="512" fill="url(#light)"/>', defs)


# ---------------------------------------------------------------- UI surfaces
def tile(w, h, r, top, bottom, lip, edge, inset=4, lip_drop=8, opacity=1.0):
    """A rounded surface with a lip below it; its curves stay inside r + inset of each side."""
    bw, bh = w - 2 * inset, h - 2 * inset - lip_drop
    defs = linear("face", [(0, top), (1, bottom)])
    body = f"""<g opacity="{opacity}">
<rect x="{inset}" y="{inset + lip_drop}" width="{bw}" height="{bh}" rx="{r}" fill="{lip}"/>
<rect x="{inset}" y="{inset}" width="{bw}" height="{bh}" rx="{r}" fill="url(#face)"/>
<rect x="{inset + 1.5}" y="{inset + 1.5}" width="{bw - 3}" height="{bh - 3}" rx="{r - 1.5}" fill="none" stroke="{edge}" stroke-opacity="0.55" stroke-width="3"/>
<rect x="{inset + r * 0.6:.1f}" y="{inset + 7}" width="{bw - r * 1.2:.1f}" height="4" rx="2" fill="#ffffff" opacity="0.35"/>
</g>"""
    return svg(w, h, body, defs)


def panel():
    return tile(256, 256, 40, "#2a4a8e", "#1a2f68", "#0a1436", "#7aa6ef")


def panel_dark():
    return tile(256, 256, 40, "#121d42", "#0b1330", "#04081a", "#3d5a99", opacity=0.94)


def button(warm=False):
    if warm:
        return tile(384, 128, 52, "#ffd27a", CORAL, CORAL_D, "#fff1c9")
    return tile(384, 128, 52, "#7ff3f7", "#16a3c4", "#0b5f86", "#e4feff")


def level_button():
    # light greyscale: the level screen tints it (locked, open, current)
    return tile(192, 192, 36, "#ffffff", "#d5d9e0", "#868d9b", "#ffffff")


def button_round(warm=False):
    top, bottom, lip, edge = (("#ffd27a", CORAL, CORAL_D, "#fff1c9") if warm
                              else ("#7ff3f7", "#16a3c4", "#0b5f86", "#e4feff"))
    defs = linear("face", [(0, top), (1, bottom)])
    body = f"""<circle cx="96" cy="102" r="88" fill="{lip}"/>
<circle cx="96" cy="94" r="88" fill="url(#face)"/>
<circle cx="96" cy="94" r="86.5" fill="none" stroke="{edge}" stroke-opacity="0.55" stroke-width="3"/>
<path d="{arc_path(96, 94, 76, -50, 50)}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="5" stroke-linecap="round"/>"""
    return svg(192, 192, body, defs)


def star(lit):
    c = 64
    outer = star_points(c, 68, 56, 25)
    path = pts_path(outer)
    if lit:
        defs = "\n".join([
            linear("gold", [(0, "#fff0a8"), (0.45, "#ffc93c"), (1, "#f08a1c")]),
            f'<clipPath id="shape"><path d="{path}"/></clipPath>',
        ])
        facets = []
        for i in range(5):
            tip = outer[2 * i]
            right = outer[(2 * i + 1) % 10]
            facets.append(f'<path d="{pts_path([(c, 68), tip, right])}" fill="#7a3300" opacity="0.16"/>')
        body = f"""<path d="{path}" fill="#9c4a0c" stroke="#9c4a0c" stroke-width="14" stroke-linejoin="round"/>
<path d="{path}" fill="url(#gold)" stroke="url(#gold)" stroke-width="6" stroke-linejoin="round"/>
<g clip-path="url(#shape)">{"".join(facets)}</g>
<ellipse cx="48" cy="44" rx="9" ry="5" transform="rotate(-35 48 44)" fill="#ffffff" opacity="0.85"/>"""
    else:
        defs = linear("slot", [(0, "#1c2c5c"), (1, "#101a3c")])
        body = f"""<path d="{path}" fill="#060b20" stroke="#060b20" stroke-width="14" stroke-linejoin="round" opacity="0.9"/>
<path d="{path}" fill="url(#slot)" stroke="#5677bd" stroke-width="4" stroke-linejoin="round"/>"""
    return svg(128, 128, body, defs)


def star_ring():
    c = 128
    defs = "\n".join([
        radial("glow", [(0, "#ffe9a8", 0.9), (0.35, AMBER, 0.45), (0.7, AMBER, 0.12), (1, AMBER, 0)]),
        radial("rayfade", [(0, "#fff3c4", 0.9), (0.55, AMBER, 0.5), (1, AMBER, 0)], r=0.5),
    ])
    rays = []
    for i in range(16):
        long = i % 2 == 0
        r = 124 if long else 92
        half = 6 if long else 4.5
        a, b = polar(c, c, r, i * 22.5 - half), polar(c, c, r, i * 22.5 + half)
        rays.append(f"M{c} {c} L{a[0]:.1f} {a[1]:.1f} L{b[0]:.1f} {b[1]:.1f} Z")
    body = f"""<circle cx="{c}" cy="{c}" r="{c}" fill="url(#glow)"/>
<path d="{" ".join(rays)}" fill="url(#rayfade)"/>
<circle cx="{c}" cy="{c}" r="70" fill="none" stroke="#ffe3a0" stroke-opacity="0.55" stroke-width="5"/>
<circle cx="{c}" cy="{c}" r="82" fill="none" stroke="#ffe3a0" stroke-opacity="0.25" stroke-width="2" stroke-dasharray="3 9" stroke-linecap="round"/>"""
    return svg(256, 256, body, defs)


def page_dot(on):
    if on:
        defs = radial("halo", [(0, AMBER, 0.55), (0.6, AMBER, 0.25), (1, AMBER, 0)])
        body = f"""<circle cx="16" cy="16" r="16" fill="url(#halo)"/>
<circle cx="16" cy="16" r="10" fill="{AMBER}"/>
<circle cx="13.5" cy="13" r="3.2" fill="#ffffff" opacity="0.8"/>"""
        return svg(32, 32, body, defs)
    return svg(32, 32, '<circle cx="16" cy="16" r="8" fill="#ffffff" opacity="0.32"/>\n'
                       '<circle cx="16" cy="16" r="8" fill="none" stroke="#ffffff" stroke-opacity="0.4" stroke-width="1.5"/>')


def solid(colour):
    return svg(16, 16, f'<rect width="16" height="16" fill="{colour}"/>')


# ---------------------------------------------------------------- icons (white glyphs)
STROKE = 'stroke="#ffffff" stroke-linecap="round" stroke-linejoin="round"'


def icon(body, cutouts="", over=""):
    """A white glyph; cutouts are holes through it, over is drawn on top of the holes."""
    if not cutouts:
        return svg(128, 128, f'<g fill="#ffffff">\n{body}\n</g>')
    defs = (f'<mask id="cut"><rect width="128" height="128" fill="#ffffff"/>'
            f'<g fill="#000000" stroke="#000000">{cutouts}</g></mask>')
    top = f'\n<g fill="#ffffff">{over}</g>' if over else ""
    return svg(128, 128, f'<g fill="#ffffff" mask="url(#cut)">\n{body}\n</g>{top}', defs)


def speaker():
    return f'<path d="M22 50 H40 L62 30 V98 L40 78 H22 Z" {STROKE} stroke-width="8"/>'


def music_notes():
    return (f'<ellipse cx="41" cy="92" rx="15" ry="11" transform="rotate(-20 41 92)"/>'
            f'<ellipse cx="89" cy="82" rx="15" ry="11" transform="rotate(-20 89 82)"/>'
            f'<path d="M50 90 V34 L100 22 V80" fill="none" {STROKE} stroke-width="10"/>'
            f'<path d="M50 36 L100 24 V40 L50 52 Z" {STROKE} stroke-width="6"/>')


def restart_glyph():
    c, r = (64, 66), 36
    start, end = 50, 330  # clockwise from the top-right round to the top-left
    d = arc_path(c[0], c[1], r, start, end)
    ex, ey = polar(c[0], c[1], r, start)
    # arrow head at the start, pointing back (counter-clockwise) along the circle
    tangent = math.radians(start)
    tx, ty = -math.cos(tangent), -math.sin(tangent)  # counter-clockwise direction
    nx, ny = math.sin(tangent), -math.cos(tangent)   # outward
    size = 20
    tip = (ex + tx * size, ey + ty * size)
    a = (ex + nx * size * 0.8, ey + ny * size * 0.8)
    b = (ex - nx * size * 0.8, ey - ny * size * 0.8)
    return (f'<path d="{d}" fill="none" {STROKE} stroke-width="13"/>'
            f'<path d="{pts_path([tip, a, b])}" {STROKE} stroke-width="6"/>')


ICONS = {
    "icon_pause": lambda: icon('<rect x="34" y="28" width="22" height="72" rx="8"/><rect x="72" y="28" width="22" height="72" rx="8"/>'),
    "icon_play": lambda: icon(f'<path d="M46 30 L46 98 L102 64 Z" {STROKE} stroke-width="12"/>'),
    "icon_restart": lambda: icon(restart_glyph()),
    "icon_menu": lambda: icon(f'<path d="M28 38 H100 M28 64 H100 M28 90 H100" fill="none" {STROKE} stroke-width="13"/>'),
    "icon_next": lambda: icon(f'<path d="M30 32 L30 96 L80 64 Z" {STROKE} stroke-width="12"/>'
                              f'<rect x="88" y="28" width="16" height="72" rx="7"/>'),
    "icon_sound_on": lambda: icon(speaker() + f'<path d="{arc_path(62, 64, 22, 45, 135)}" fill="none" {STROKE} stroke-width="9"/>'
                                  f'<path d="{arc_path(62, 64, 40, 45, 135)}" fill="none" {STROKE} stroke-width="9"/>'),
    "icon_sound_off": lambda: icon(speaker() + f'<path d="M80 50 L106 76 M106 50 L80 76" fill="none" {STROKE} stroke-width="10"/>'),
    "icon_music_on": lambda: icon(music_notes()),
    "icon_music_off": lambda: icon(music_notes(), cutouts='<path d="M20 20 L108 108" fill="none" stroke-width="26"/>',
                                   over=f'<path d="M20 20 L108 108" fill="none" {STROKE} stroke-width="10"/>'),
    "icon_upgrade": lambda: icon(f'<path d="M32 64 L64 32 L96 64 M32 98 L64 66 L96 98" fill="none" {STROKE} stroke-width="14"/>'),
    "icon_stats": lambda: icon('<rect x="20" y="66" width="22" height="42" rx="6"/><rect x="53" y="42" width="22" height="66" rx="6"/>'
                               '<rect x="86" y="20" width="22" height="88" rx="6"/>'),
    "icon_leaderboard": lambda: icon('<rect x="46" y="52" width="36" height="56" rx="5"/><rect x="12" y="70" width="31" height="38" rx="5"/>'
                                     '<rect x="85" y="82" width="31" height="26" rx="5"/>'
                                     f'<path d="{pts_path(star_points(64, 30, 17, 7.5))}" {STROKE} stroke-width="3"/>'),
    "icon_achievements": lambda: icon('<path d="M36 20 H92 V50 A28 28 0 0 1 36 50 Z"/>'
                                      f'<path d="M38 30 H26 Q18 30 20 42 Q24 60 44 64 M90 30 H102 Q110 30 108 42 Q104 60 84 64" fill="none" {STROKE} stroke-width="8"/>'
                                      '<rect x="57" y="74" width="14" height="18" rx="3"/><rect x="38" y="90" width="52" height="16" rx="6"/>'),
    "icon_info": lambda: icon(f'<circle cx="64" cy="64" r="46" fill="none" {STROKE} stroke-width="10"/>'
                              '<circle cx="64" cy="40" r="8"/><rect x="56" y="54" width="16" height="40" rx="7"/>'),
    "icon_shop": lambda: icon(f'<path d="M26 48 H102 L96 106 H32 Z" {STROKE} stroke-width="10"/>'
                              f'<path d="M46 52 V40 A18 18 0 0 1 82 40 V52" fill="none" {STROKE} stroke-width="10"/>',
                              cutouts='<circle cx="46" cy="62" r="5"/><circle cx="82" cy="62" r="5"/>'),
    "icon_video": lambda: icon(f'<rect x="14" y="36" width="72" height="56" rx="14"/><path d="M90 58 L112 44 V84 L90 70 Z" {STROKE} stroke-width="8"/>',
                               cutouts='<path d="M42 50 L42 78 L64 64 Z" stroke-width="4" stroke-linejoin="round"/>'),
    "icon_lock": lambda: icon(f'<path d="M40 58 V42 A24 24 0 0 1 88 42 V58" fill="none" {STROKE} stroke-width="12"/>'
                              '<rect x="24" y="54" width="80" height="60" rx="14"/>',
                              cutouts='<circle cx="64" cy="78" r="9"/><rect x="59" y="80" width="10" height="20" rx="4"/>'),
    "icon_close": lambda: icon(f'<path d="M34 34 L94 94 M94 34 L34 94" fill="none" {STROKE} stroke-width="17"/>'),
    "icon_home": lambda: icon(f'<path d="M64 22 L108 60 H96 V104 H32 V60 H20 Z" {STROKE} stroke-width="8"/>',
                              cutouts='<rect x="53" y="72" width="22" height="40" rx="5"/>'),
    "icon_survival": lambda: icon('<path d="M64 64 C80 38 112 38 112 64 C112 90 80 90 64 64 C48 38 16 38 16 64 C16 90 48 90 64 64 Z" '
                                  f'fill="none" {STROKE} stroke-width="13"/>'),
    "icon_campaign": lambda: icon(f'<path d="M32 18 V112" fill="none" {STROKE} stroke-width="11"/>'
                                  f'<path d="M36 24 C56 14 72 36 104 24 V70 C72 82 56 60 36 70 Z" {STROKE} stroke-width="6"/>'),
}


def arrow(left):
    d = "M78 22 L36 64 L78 106" if left else "M50 22 L92 64 L50 106"
    return icon(f'<path d="{d}" fill="none" {STROKE} stroke-width="20"/>')


# ---------------------------------------------------------------- logo
def logo_dial(cx, cy, active, deg):
    """The little clock set into each "o" of the word."""
    face, hand_colour = ("url(#dial_dark)", AMBER) if active else ("url(#dial_light)", INK)
    ticks = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3" fill="{TEAL}"/>'
                    for x, y in (polar(cx, cy, 26, a) for a in (0, 90, 180, 270)))
    hx, hy = polar(cx, cy, 24, deg)
    return f"""<circle cx="{cx}" cy="{cy}" r="35" fill="{face}"/>
{ticks}
<line x1="{cx}" y1="{cy}" x2="{hx:.1f}" y2="{hy:.1f}" stroke="{hand_colour}" stroke-width="8" stroke-linecap="round"/>
<circle cx="{cx}" cy="{cy}" r="7" fill="{hand_colour}"/>"""


def logo():
    # Comfortaa Bold at 230 px: the two "o" counters are centred at x 348.5 and
    # 930.5, y 199, radius 41 (measured from rsvg's own rendering of this text).
    w, h = 1200, 360
    text = "Clockhop"
    font = 'font-family="Comfortaa" font-weight="bold" font-size="230" text-anchor="middle"'
    x, y = 600, 262
    o1, o2, oy = 348.5, 930.5, 199
    defs = "\n".join([
        linear("letters", [(0, "#fff2c2"), (0.4, AMBER), (1, CORAL)]),
        radial("dial_light", [(0, "#ffffff"), (0.8, "#eef1f5"), (1, "#c9ced6")], fx=0.4, fy=0.35),
        radial("dial_dark", [(0, "#2a3150"), (1, "#141a30")]),
        radial("orb", [(0, "#ffffff"), (0.4, "#ffffff"), (0.55, AMBER_L), (0.75, AMBER, 0.6), (1, CORAL, 0)]),
        '<filter id="blur" x="-10%" y="-30%" width="120%" height="160%"><feGaussianBlur stdDeviation="14"/></filter>',
    ])
    # the hop: the shot's arc from one clock to the other, over the word
    hop = f"M{o1} 104 Q {(o1 + o2) / 2} -44 {o2} 104"
    body = f"""<text x="{x}" y="{y + 14}" {font} fill="#000000" opacity="0.45" filter="url(#blur)">{text}</text>
<path d="{hop}" fill="none" stroke="{CYAN_L}" stroke-opacity="0.85" stroke-width="8" stroke-dasharray="1 22" stroke-linecap="round"/>
<text x="{x}" y="{y + 10}" {font} fill="{INK}" stroke="{INK}" stroke-width="26" stroke-linejoin="round">{text}</text>
<text x="{x}" y="{y}" {font} fill="#5a2418" stroke="#5a2418" stroke-width="18" stroke-linejoin="round">{text}</text>
{logo_dial(o1, oy, False, 40)}
{logo_dial(o2, oy, True, 320)}
<text x="{x}" y="{y}" {font} fill="url(#letters)">{text}</text>
<circle cx="{(o1 + o2) / 2}" cy="30" r="28" fill="url(#orb)"/>"""
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- upgrade and home icons (white glyphs)
def arrow_out(cx, cy, deg, r0, r1, head=13):
    """A line from r0 to r1 along deg with a chevron head at r1."""
    x0, y0 = polar(cx, cy, r0, deg)
    x1, y1 = polar(cx, cy, r1, deg)
    ax, ay = polar(x1, y1, head, deg + 180 - 42)
    bx, by = polar(x1, y1, head, deg + 180 + 42)
    return (f'M{x0:.1f} {y0:.1f} L{x1:.1f} {y1:.1f} '
            f'M{ax:.1f} {ay:.1f} L{x1:.1f} {y1:.1f} L{bx:.1f} {by:.1f}')


def shots_glyph():
    out = []
    for x, y in ((64, 40), (36, 86), (92, 86)):
        out.append(f'<circle cx="{x}" cy="{y}" r="14"/>'
                   f'<circle cx="{x}" cy="{y}" r="21" fill="none" {STROKE} stroke-width="4" opacity="0.45"/>')
    return "".join(out)


def time_glyph():
    return icon(f'<circle cx="56" cy="70" r="36" fill="none" {STROKE} stroke-width="10"/>'
                f'<path d="M56 70 V48 M56 70 L71 80" fill="none" {STROKE} stroke-width="9"/>',
                cutouts='<circle cx="97" cy="31" r="25"/>',
                over=f'<path d="M97 16 V46 M82 31 H112" fill="none" {STROKE} stroke-width="11"/>')


def size_glyph():
    arrows = " ".join(arrow_out(64, 64, deg, 32, 54) for deg in (45, 135, 225, 315))
    return icon(f'<path d="{arrows}" fill="none" {STROKE} stroke-width="9"/>'
                f'<circle cx="64" cy="64" r="21"/>',
                cutouts=f'<path d="{arc_path(64, 64, 14, -70, -20)}" fill="none" stroke-width="4" stroke-linecap="round"/>')


def slow_hand_glyph():
    # a snail whose shell is a clock face: the hand that takes its time
    sx, sy, r = 54, 60, 33
    ticks = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3.5"/>'
                    for x, y in (polar(sx, sy, 25, a) for a in (0, 90, 180, 270)))
    return icon(f'<rect x="12" y="90" width="96" height="16" rx="8"/>'
                f'<path d="M98 96 L104 70" fill="none" {STROKE} stroke-width="17"/>'
                f'<path d="M101 66 L94 44 M108 68 L116 48" fill="none" {STROKE} stroke-width="5"/>'
                f'<circle cx="94" cy="42" r="5.5"/><circle cx="117" cy="46" r="5.5"/>'
                f'<circle cx="{sx}" cy="{sy}" r="{r}"/>',
                cutouts=f'<circle cx="{sx}" cy="{sy}" r="{r + 3}" fill="none" stroke-width="6"/>'
                        f'<path d="M{sx} {sy} V{sy - 19} M{sx} {sy} L{sx + 13} {sy + 8}" fill="none" stroke-width="6" stroke-linecap="round"/>'
                        + ticks)


def gear_glyph():
    teeth = "".join(f'<rect x="55" y="12" width="18" height="30" rx="5" transform="rotate({i * 45} 64 64)"/>'
                    for i in range(8))
    return icon(f'{teeth}<circle cx="64" cy="64" r="38"/>', cutouts='<circle cx="64" cy="64" r="15"/>')


def quill_glyph():
    # drawn upright about the centre, then leant to write
    vane = "M64 12 C94 30 90 70 69 94 L59 94 C38 70 34 30 64 12 Z"
    barbs = ('<path d="M64 30 V88 M64 50 L80 40 M64 66 L48 54 M64 78 L76 70" fill="none" stroke-width="4" '
             'stroke-linecap="round" transform="rotate(35 64 64)"/>')
    return icon(f'<g transform="rotate(35 64 64)"><path d="{vane}"/>'
                f'<path d="M64 92 L64 114" fill="none" {STROKE} stroke-width="8"/></g>'
                f'<path d="M58 112 Q68 100 78 110 T100 108" fill="none" {STROKE} stroke-width="6"/>',
                cutouts=barbs)


def store_glyph():
    # a little shop front: a scalloped, striped awning over a counter with a door
    scallops = "".join(f'<circle cx="{x}" cy="54" r="11"/>' for x in (31, 53, 75, 97))
    stripes = "".join(f'<path d="M{x} 22 V48" fill="none" stroke-width="5" stroke-linecap="round"/>'
                      for x in (42, 64, 86))
    return icon(f'<path d="M26 26 H102 L108 54 H20 Z" {STROKE} stroke-width="6"/>{scallops}'
                '<rect x="24" y="72" width="80" height="38" rx="6"/>',
                cutouts=stripes + '<rect x="54" y="82" width="20" height="34" rx="4"/>'
                                  '<rect x="32" y="82" width="14" height="14" rx="3"/>'
                                  '<rect x="82" y="82" width="14" height="14" rx="3"/>')


def quote_glyph():
    marks = []
    for x in (42, 86):
        marks.append(f'<circle cx="{x}" cy="76" r="17"/>'
                     f'<path d="M{x - 15} 78 C{x - 17} 58 {x - 8} 42 {x + 10} 34" fill="none" {STROKE} stroke-width="11"/>')
    return icon("".join(marks))


def stopwatch_glyph():
    """The play screen's time: a stopwatch, its crown on top and one hand."""
    return icon(f'<circle cx="64" cy="72" r="40" fill="none" {STROKE} stroke-width="10"/>'
                f'<path d="M52 14 H76 M64 14 V30 M98 30 L106 38" fill="none" {STROKE} stroke-width="10"/>'
                f'<path d="M64 72 V48" fill="none" {STROKE} stroke-width="9"/>'
                f'<circle cx="64" cy="72" r="7"/>')


def shot_glyph():
    """The play screen's shots: one shot point flying right, its trail behind it."""
    return icon(f'<circle cx="86" cy="64" r="24"/>'
                f'<path d="M14 64 H48 M24 42 H52 M24 86 H52" fill="none" {STROKE} stroke-width="9" opacity="0.75"/>')


NEW_ICONS = {
    "icon_time": stopwatch_glyph,
    "icon_shot": shot_glyph,
    "icon_up_shots": lambda: icon(shots_glyph()),
    "icon_up_time": time_glyph,
    "icon_up_speed": lambda: icon(f'<circle cx="86" cy="64" r="22"/>'
                                  f'<path d="M20 42 H52 M12 64 H50 M22 86 H52" fill="none" {STROKE} stroke-width="9"/>'),
    "icon_up_size": size_glyph,
    "icon_up_hand": lambda: icon(slow_hand_glyph()),
    "icon_options": gear_glyph,
    "icon_author": quill_glyph,
    "icon_store": store_glyph,
    "icon_skip": lambda: icon(f'<path d="M18 34 L18 94 L52 64 Z M50 34 L50 94 L84 64 Z" {STROKE} stroke-width="10"/>'
                              f'<rect x="92" y="30" width="16" height="68" rx="7"/>'),
    "icon_check": lambda: icon(f'<path d="M26 66 L52 92 L102 38" fill="none" {STROKE} stroke-width="18"/>'),
    "icon_quote": quote_glyph,
}


# ---------------------------------------------------------------- illustration pieces
def art_defs(*extra):
    """Gradients shared by the coloured pictures (each picture is its own file, so ids only clash within one)."""
    return "\n".join([
        radial("bub", [(0, CYAN_L), (0.42, CYAN), (0.78, TEAL), (1, TEAL_D)], fx=0.36, fy=0.3),
        radial("dial_light", [(0, "#ffffff"), (0.8, "#eef1f5"), (1, "#c9ced6")], fx=0.4, fy=0.35),
        radial("dial_dark", [(0, "#2a3150"), (1, "#141a30")]),
        linear("gold", [(0, "#fff0a8"), (0.45, "#ffc93c"), (1, "#f08a1c")]),
        radial("orb", [(0, "#ffffff"), (0.34, "#ffffff"), (0.5, AMBER_L), (0.68, AMBER, 0.75),
                       (0.85, CORAL, 0.25), (1, CORAL, 0)]),
        radial("warm_glow", [(0, "#ffe9a8", 0.8), (0.4, AMBER, 0.35), (1, AMBER, 0)]),
        radial("cool_glow", [(0, CYAN_L, 0.5), (0.5, CYAN, 0.18), (1, CYAN, 0)]),
        linear("card", [(0, NIGHT_2), (1, NIGHT_1)]),
        *extra,
    ])


def mini_clock(cx, cy, r, deg, active=False):
    """A bubble clock as the game shows it: cyan rim, light face (dark when it holds the shot), a hand."""
    face, hand_colour = ("url(#dial_dark)", AMBER) if active else ("url(#dial_light)", INK)
    ticks = []
    for i in range(12):
        x, y = polar(cx, cy, r * 0.66, i * 30)
        ticks.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * (0.055 if i % 3 == 0 else 0.03):.1f}" fill="{TEAL}"/>')
    hx, hy = polar(cx, cy, r * 0.6, deg)
    return f"""<circle cx="{cx}" cy="{cy}" r="{r * 1.04:.1f}" fill="{TEAL_DD}"/>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#bub)"/>
<circle cx="{cx}" cy="{cy}" r="{r * 0.78:.1f}" fill="{face}"/>
{"".join(ticks)}
<line x1="{cx}" y1="{cy}" x2="{hx:.1f}" y2="{hy:.1f}" stroke="{hand_colour}" stroke-width="{r * 0.1:.1f}" stroke-linecap="round"/>
<circle cx="{cx}" cy="{cy}" r="{r * 0.1:.1f}" fill="{hand_colour}"/>
<path d="{arc_path(cx, cy, r * 0.9, -70, -22)}" fill="none" stroke="#ffffff" stroke-opacity="0.75" stroke-width="{r * 0.06:.1f}" stroke-linecap="round"/>"""


def hand_tip(cx, cy, r, deg):
    return polar(cx, cy, r * 0.6, deg)


def gold_star(cx, cy, r, rot=0):
    pts = star_points(cx, cy, r, r * 0.45, rot=rot)
    path = pts_path(pts)
    facets = "".join(f'<path d="{pts_path([(cx, cy), pts[2 * i], pts[(2 * i + 1) % 10]])}" fill="#7a3300" opacity="0.16"/>'
                     for i in range(5))
    gx, gy = polar(cx, cy, r * 0.42, rot - 40)
    return f"""<path d="{path}" fill="#9c4a0c" stroke="#9c4a0c" stroke-width="{r * 0.25:.1f}" stroke-linejoin="round"/>
<path d="{path}" fill="url(#gold)" stroke="url(#gold)" stroke-width="{r * 0.1:.1f}" stroke-linejoin="round"/>
{facets}
<ellipse cx="{gx:.1f}" cy="{gy:.1f}" rx="{r * 0.16:.1f}" ry="{r * 0.09:.1f}" transform="rotate({rot - 35} {gx:.1f} {gy:.1f})" fill="#ffffff" opacity="0.85"/>"""


def sparkle(x, y, r, colour=AMBER_L, op=0.95):
    return f'<path d="{pts_path(star_points(x, y, r, r * 0.28, n=4))}" fill="{colour}" opacity="{op}"/>'


def shot(x, y, r):
    return f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="url(#orb)"/>'


def dotted(d, colour=CYAN_L, op=0.85, width=6, gap=16):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-opacity="{op}" stroke-width="{width}" '
            f'stroke-dasharray="1 {gap}" stroke-linecap="round"/>')


def cross(x, y, s):
    d = f"M{x - s} {y - s} L{x + s} {y + s} M{x + s} {y - s} L{x - s} {y + s}"
    return (f'<path d="{d}" fill="none" stroke="{HAZARD_DD}" stroke-width="{s * 0.9:.1f}" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="{HAZARD_L}" stroke-width="{s * 0.5:.1f}" stroke-linecap="round"/>')


def placed(body, x, y, scale, w, h=None):
    """A picture drawn at w x h (square unless h is given), centred on (x, y) at the given scale."""
    h = w if h is None else h
    return f'<g transform="translate({x} {y}) scale({scale}) translate({-w / 2:g} {-h / 2:g})">{body}</g>'


def card(w, h, seed):
    """The night frame an info picture sits in."""
    rnd = random.Random(seed)
    stars = []
    for _ in range(22):
        x, y = rnd.uniform(16, w - 16), rnd.uniform(14, h - 14)
        stars.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rnd.choice([1, 1.3, 1.8])}" fill="#dbe8ff" '
                     f'opacity="{rnd.uniform(0.15, 0.5):.2f}"/>')
    return (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="24" fill="url(#card)"/>'
            f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="24" fill="url(#lift)"/>' + "".join(stars))


def card_edge(w, h):
    return (f'<rect x="5.5" y="5.5" width="{w - 11}" height="{h - 11}" rx="22.5" fill="none" stroke="#7aa6ef" '
            f'stroke-opacity="0.4" stroke-width="3"/>')


def info(w, h, seed, body, extra_defs=()):
    defs = art_defs(radial("lift", [(0, NIGHT_3, 0.7), (1, NIGHT_3, 0)], cx=0.5, cy=0.4, r=0.6), *extra_defs)
    return svg(w, h, card(w, h, seed) + "\n" + body + "\n" + card_edge(w, h), defs)


# ---------------------------------------------------------------- upgrade dots and option tabs
def dot_empty():
    return svg(48, 48, '<circle cx="24" cy="24" r="16" fill="#050a1d" opacity="0.45"/>\n'
                       '<circle cx="24" cy="24" r="16" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4"/>')


def dot_check():
    defs = "\n".join([
        radial("halo", [(0, AMBER, 0.5), (0.6, AMBER, 0.2), (1, AMBER, 0)]),
        linear("disc", [(0, AMBER_L), (0.5, AMBER), (1, CORAL)]),
    ])
    check = "M16 25 L22 31 L33 18"
    body = f"""<circle cx="24" cy="24" r="24" fill="url(#halo)"/>
<circle cx="24" cy="24" r="18" fill="{CORAL_D}"/>
<circle cx="24" cy="24" r="16.5" fill="url(#disc)"/>
<path d="{check}" transform="translate(0 1.5)" fill="none" stroke="#8a2e14" stroke-opacity="0.6" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>
<path d="{check}" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>"""
    return svg(48, 48, body, defs)


def tab(on):
    if on:
        return tile(360, 96, 36, "#7ff3f7", "#16a3c4", "#0b5f86", "#e4feff")
    return tile(360, 96, 36, "#1b2a5c", "#111c44", "#04081a", "#4a68aa", opacity=0.94)


# ---------------------------------------------------------------- shop packs
def pack(stars, glow_r, extra_back="", extra_front="", sparkles=()):
    back = f'<circle cx="128" cy="136" r="{glow_r}" fill="url(#warm_glow)"/>'
    body = [back, extra_back]
    body += [gold_star(x, y, r, rot) for x, y, r, rot in stars]
    body.append(extra_front)
    body += [sparkle(x, y, r) for x, y, r in sparkles]
    return svg(256, 256, "\n".join(body), art_defs(star_rays_defs()))


def star_rays_defs():
    return radial("rayfade", [(0, "#fff3c4", 0.8), (0.55, AMBER, 0.35), (1, AMBER, 0)], r=0.5)


def rays(cx, cy, n, long, short, half):
    out = []
    for i in range(n):
        r = long if i % 2 == 0 else short
        a, b = polar(cx, cy, r, i * 360 / n - half), polar(cx, cy, r, i * 360 / n + half)
        out.append(f"M{cx} {cy} L{a[0]:.1f} {a[1]:.1f} L{b[0]:.1f} {b[1]:.1f} Z")
    return f'<path d="{" ".join(out)}" fill="url(#rayfade)"/>'


def pack_10():
    return pack([(128, 138, 84, 0)], 124, sparkles=((46, 60, 13), (208, 78, 10), (214, 196, 8)))


def heap(rows, r, gap, bottom, rise, rnd):
    """Stars stacked in rows, the back rows first so the front ones overlap them."""
    out = []
    for row, count in enumerate(rows):
        y = bottom - row * rise
        for k in range(count):
            x = 128 + (k - (count - 1) / 2) * gap + rnd.uniform(-3, 3)
            out.append((x, y + rnd.uniform(-3, 3), r * rnd.uniform(0.92, 1.05), rnd.uniform(-18, 18)))
    return list(reversed(out))


def pack_50():
    stars = heap([3, 2, 1], 38, 66, 190, 52, random.Random(3))
    return pack(stars, 128, sparkles=((36, 72, 11), (220, 60, 9), (226, 150, 7)))


def chest_lid():
    return f"""<path d="M60 134 L72 66 Q128 48 184 66 L196 134 Z" fill="{TEAL_DD}" stroke="#061c38" stroke-width="6" stroke-linejoin="round"/>
<path d="M74 126 L83 76 Q128 62 173 76 L182 126 Z" fill="#061c38" opacity="0.7"/>
<path d="M72 66 Q128 48 184 66" fill="none" stroke="url(#trim)" stroke-width="9" stroke-linecap="round"/>"""


def chest_box():
    top, bottom = 134, 222
    return f"""<rect x="40" y="{top}" width="176" height="{bottom - top}" rx="16" fill="#061c38"/>
<rect x="44" y="{top + 4}" width="168" height="{bottom - top - 8}" rx="13" fill="url(#wood)"/>
<rect x="44" y="{top + 4}" width="168" height="20" rx="8" fill="url(#trim)"/>
<rect x="66" y="{top + 4}" width="18" height="{bottom - top - 8}" fill="url(#trim)"/>
<rect x="172" y="{top + 4}" width="18" height="{bottom - top - 8}" fill="url(#trim)"/>
<rect x="52" y="{top + 27}" width="152" height="3" rx="1.5" fill="#ffffff" opacity="0.25"/>
<rect x="112" y="{top + 16}" width="32" height="38" rx="8" fill="#9c4a0c"/>
<rect x="115" y="{top + 19}" width="26" height="32" rx="6" fill="url(#trim)"/>
<circle cx="128" cy="{top + 32}" r="5" fill="#5a2418"/>
<rect x="126" y="{top + 33}" width="4" height="10" rx="2" fill="#5a2418"/>"""


def pack_100():
    spill = heap([5, 4, 2], 27, 40, 132, 28, random.Random(5))
    extra = "\n".join([
        linear("wood", [(0, TEAL), (1, TEAL_D)]),
        linear("trim", [(0, AMBER_L), (0.5, AMBER), (1, "#e0822a")]),
    ])
    body = ['<circle cx="128" cy="120" r="128" fill="url(#warm_glow)"/>', chest_lid(),
            '<ellipse cx="128" cy="118" rx="70" ry="26" fill="#fff3c4" opacity="0.55"/>']
    body += [gold_star(x, y, r, rot) for x, y, r, rot in spill]
    body.append(chest_box())
    body += [sparkle(x, y, r) for x, y, r in ((30, 70, 11), (224, 48, 9), (232, 120, 7), (40, 150, 6))]
    return svg(256, 256, "\n".join(body), art_defs(extra))


def pack_450():
    rnd = random.Random(9)
    stars = heap([5, 4, 3, 2, 1], 27, 44, 208, 34, rnd)
    back = (rays(128, 128, 20, 128, 96, 5.5) +
            '<ellipse cx="128" cy="214" rx="118" ry="26" fill="url(#warm_glow)"/>')
    front = '<circle cx="128" cy="120" r="120" fill="url(#warm_glow)" opacity="0.35"/>'
    return pack(stars, 128, back, front, sparkles=((26, 52, 12), (228, 40, 11), (236, 132, 8),
                                                    (20, 148, 8), (176, 24, 7)))


# ---------------------------------------------------------------- the author's window
def studio_mark():
    rnd = random.Random(17)
    stars = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rnd.choice([1.4, 2, 2.6])}" fill="#dbe8ff" opacity="{rnd.uniform(0.3, 0.7):.2f}"/>'
                    for x, y in (polar(128, 128, rnd.uniform(30, 96), rnd.uniform(0, 360)) for _ in range(16)))
    extra = "\n".join([
        linear("ring", [(0, "#fff2c2"), (0.45, AMBER), (1, CORAL)]),
        radial("night", [(0, NIGHT_3), (1, NIGHT_1)], fy=0.35),
    ])
    cx, cy, r = 98, 150, 50
    tx, ty = hand_tip(cx, cy, r, 40)
    hop = f"M{tx:.1f} {ty:.1f} Q 150 34 192 120"
    body = f"""<circle cx="128" cy="128" r="124" fill="{INK}"/>
<circle cx="128" cy="128" r="118" fill="url(#ring)"/>
<circle cx="128" cy="128" r="104" fill="#5a2418"/>
<circle cx="128" cy="128" r="101" fill="url(#night)"/>
<path d="{arc_path(128, 128, 111, -60, -15)}" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="5" stroke-linecap="round"/>
{stars}
<path d="M40 192 Q128 168 216 192 A101 101 0 0 1 40 192 Z" fill="#060b22" opacity="0.55"/>
{dotted(hop, width=7, gap=15)}
{mini_clock(cx, cy, r, 40, active=True)}
<circle cx="192" cy="128" r="22" fill="url(#warm_glow)"/>
{shot(192, 128, 14)}
{sparkle(186, 64, 9)}"""
    return svg(256, 256, body, art_defs(extra))


# ---------------------------------------------------------------- info pictures
def info_tap():
    c1, c2 = (84, 122, 50), (246, 70, 38)
    deg = 64
    tx, ty = hand_tip(*c1, deg)
    path = f"M{tx:.1f} {ty:.1f} Q 160 52 {c2[0] - c2[2] - 6} {c2[1] + 4}"
    ripple = "".join(f'<circle cx="262" cy="160" r="{r}" fill="none" stroke="#ffffff" stroke-opacity="{op}" stroke-width="3.5"/>'
                     for r, op in ((14, 0.9), (24, 0.55), (34, 0.25)))
    body = f"""{mini_clock(*c2, 200)}
{dotted(path)}
{mini_clock(*c1, deg, active=True)}
{shot(158, 72, 13)}
{ripple}
<circle cx="262" cy="160" r="7" fill="#ffffff"/>"""
    return info(320, 200, 31, body)


def info_bar():
    bar_defs, bar_body = obstacle_bar_parts()
    c = (70, 152, 34)
    deg = 40
    tx, ty = hand_tip(*c, deg)
    hit = (150, 108)
    body = f"""<g opacity="0.5">{mini_clock(232, 46, 28, 150)}</g>
{dotted(f"M{tx:.1f} {ty:.1f} L{hit[0]} {hit[1]}")}
{dotted(f"M{hit[0]} {hit[1]} L206 168", op=0.45)}
{placed(bar_body, 160, 96, 0.44, 512, 64)}
{mini_clock(*c, deg, active=True)}
<circle cx="{hit[0]}" cy="{hit[1]}" r="20" fill="url(#warm_glow)"/>
{sparkle(hit[0], hit[1] + 2, 12, "#ffffff")}
{cross(218, 172, 10)}"""
    return info(320, 200, 37, body, (bar_defs,))


def info_propeller():
    c = (58, 150, 32)
    deg = 60
    tx, ty = hand_tip(*c, deg)
    spin = "".join(f'<path d="{arc_path(168, 96, 88, a, a + 50)}" fill="none" stroke="#ffffff" stroke-opacity="0.35" '
                   f'stroke-width="5" stroke-linecap="round"/>' for a in (20, 140, 260))
    body = f"""{mini_clock(276, 52, 26, 220)}
{spin}
{placed(propeller_body(), 168, 96, 0.3, 512)}
{dotted(f"M{tx:.1f} {ty:.1f} L112 118")}
{mini_clock(*c, deg, active=True)}
{cross(118, 116, 10)}"""
    return info(320, 200, 41, body, (propeller_defs(),))


def info_laser():
    emitter_defs, emitter_body = laser_emitter_parts()
    beam = linear("beam", [(0, HAZARD, 0), (0.2, HAZARD, 0.25), (0.36, HAZARD, 0.85), (0.44, HAZARD_L),
                           (0.5, "#ffffff"), (0.56, HAZARD_L), (0.64, HAZARD, 0.85), (0.8, HAZARD, 0.25),
                           (1, HAZARD, 0)])
    glow = radial("beam_glow", [(0, HAZARD, 0.35), (1, HAZARD, 0)])
    c = (112, 160, 28)
    deg = 20
    tx, ty = hand_tip(*c, deg)
    body = f"""{mini_clock(214, 42, 26, 200)}
<ellipse cx="160" cy="100" rx="140" ry="26" fill="url(#beam_glow)"/>
<rect x="44" y="90" width="232" height="20" fill="url(#beam)"/>
{placed(emitter_body, 42, 100, 0.8, 64)}
{placed(emitter_body, 278, 100, 0.8, 64)}
{dotted(f"M{tx:.1f} {ty:.1f} L126 114")}
{mini_clock(*c, deg, active=True)}
{cross(128, 112, 10)}"""
    return info(320, 200, 43, body, (emitter_defs, beam, glow))


def info_fade():
    ghost = (f'<circle cx="256" cy="100" r="36" fill="{CYAN}" fill-opacity="0.08"/>'
             f'<circle cx="256" cy="100" r="36" fill="none" stroke="{CYAN_L}" stroke-opacity="0.75" stroke-width="4" '
             f'stroke-dasharray="10 9" stroke-linecap="round"/>')
    chevrons = "".join(f'<path d="M{x - 5} 89 L{x + 6} 100 L{x - 5} 111" fill="none" stroke="#ffffff" stroke-opacity="0.55" '
                       f'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>' for x in (112, 208))
    body = f"""{mini_clock(64, 100, 36, 320)}
<g opacity="0.45">{mini_clock(160, 100, 36, 320)}</g>
<circle cx="160" cy="100" r="37.5" fill="none" stroke="{CYAN_L}" stroke-opacity="0.5" stroke-width="2.5" stroke-dasharray="8 8"/>
{ghost}
{chevrons}"""
    return info(320, 200, 47, body)


def info_pulse():
    rings = "".join(f'<circle cx="160" cy="100" r="{r}" fill="none" stroke="{CYAN_L}" stroke-opacity="{op}" stroke-width="{w}"/>'
                    for r, op, w in ((58, 0.7, 4), (72, 0.42, 3.5), (86, 0.2, 3)))
    arrows = " ".join(arrow_out(160, 100, deg, 60, 82, head=9) for deg in (90, 270))
    body = f"""<circle cx="160" cy="100" r="92" fill="url(#cool_glow)"/>
{rings}
<path d="{arrows}" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>
{mini_clock(160, 100, 44, 45)}"""
    return info(320, 200, 53, body)


def info_stars():
    stars = [gold_star(x, y, r, rot) for x, y, r, rot in
             ((70, 76, 26, -12), (104, 128, 28, 10), (50, 138, 24, 4))]
    flow = dotted("M128 100 Q 160 78 190 100", AMBER_L, 0.9, 7, 15)
    chev = "M230 114 L252 92 L274 114 M230 138 L252 116 L274 138"
    button = f"""<circle cx="252" cy="{110 + 5}" r="46" fill="#0b5f86"/>
<circle cx="252" cy="110" r="46" fill="url(#btn)"/>
<circle cx="252" cy="110" r="44.5" fill="none" stroke="#e4feff" stroke-opacity="0.55" stroke-width="3"/>
<path d="{arc_path(252, 110, 38, -50, 50)}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="4" stroke-linecap="round"/>
<path d="{chev}" transform="translate(0 -14)" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>"""
    sparks = "".join(sparkle(x, y, r) for x, y, r in ((150, 56, 8), (188, 150, 6), (40, 40, 7)))
    body = f"""<circle cx="80" cy="112" r="80" fill="url(#warm_glow)" opacity="0.6"/>
{"".join(stars)}
{flow}
<path d="M186 88 L200 101 L184 112" fill="none" stroke="{AMBER_L}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>
{button}
{sparks}"""
    return info(320, 200, 59, body, (linear("btn", [(0, "#7ff3f7"), (1, "#16a3c4")]),))


# ---------------------------------------------------------------- achievement badges
BADGE_RIMS = {
    "cool": ((CYAN_L, TEAL, TEAL_D), TEAL_DD),
    "gold": (("#fff0a8", "#ffc93c", "#f08a1c"), "#9c4a0c"),
    "warm": ((AMBER_L, CORAL, CORAL_D), "#5a2418"),
    "dim": ((STEEL_L, STEEL, STEEL_D), "#0a0e1c"),
}


def badge(rim, emblem, number=None, rays_behind=False, extra_defs=()):
    (top, mid, bottom), dark = BADGE_RIMS[rim]
    cx, cy = 96, 86
    defs = art_defs(linear("rim", [(0, top), (0.5, mid), (1, bottom)]),
                    radial("inner", [(0, NIGHT_3), (1, NIGHT_1)], fy=0.3),
                    linear("ribbon", [(0, AMBER_L), (0.45, AMBER), (1, CORAL)]),
                    star_rays_defs(), *extra_defs)
    # the rim is scalloped: a ring of small bumps round the disc
    bumps = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="11"/>' for x, y in
                    (polar(cx, cy, 72, i * 360 / 16) for i in range(16)))
    parts = []
    if rays_behind:
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="96" fill="url(#warm_glow)"/>')
        parts.append(rays(cx, cy, 16, 96, 84, 6))
    parts.append(f"""<g fill="{dark}" stroke="{dark}" stroke-width="8">{bumps}<circle cx="{cx}" cy="{cy}" r="72"/></g>
<g fill="url(#rim)">{bumps}<circle cx="{cx}" cy="{cy}" r="72"/></g>
<circle cx="{cx}" cy="{cy}" r="60" fill="{dark}"/>
<circle cx="{cx}" cy="{cy}" r="57" fill="url(#inner)"/>
<path d="{arc_path(cx, cy, 74, -64, -20)}" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>
{emblem}""")
    if number:
        parts.append(f"""<path d="M40 150 L22 150 L32 163 L22 178 L52 178 Z M152 150 L170 150 L160 163 L170 178 L140 178 Z" fill="{CORAL_D}" stroke="#5a2418" stroke-width="4" stroke-linejoin="round"/>
<rect x="38" y="140" width="116" height="34" rx="10" fill="#5a2418"/>
<rect x="41" y="143" width="110" height="28" rx="8" fill="url(#ribbon)"/>
<rect x="50" y="146" width="92" height="3" rx="1.5" fill="#ffffff" opacity="0.5"/>
<text x="96" y="166" font-family="Comfortaa" font-weight="bold" font-size="22" text-anchor="middle" fill="#5a2418" stroke="#5a2418" stroke-width="5" stroke-linejoin="round">{number}</text>
<text x="96" y="166" font-family="Comfortaa" font-weight="bold" font-size="22" text-anchor="middle" fill="#ffffff">{number}</text>""")
    return svg(192, 192, "\n".join(parts), defs)


def burst_lines(cx, cy, r0, r1, n, colour="#ffffff", width=5, rot=0):
    d = []
    for i in range(n):
        (x0, y0), (x1, y1) = polar(cx, cy, r0, rot + i * 360 / n), polar(cx, cy, r1, rot + i * 360 / n)
        d.append(f"M{x0:.1f} {y0:.1f} L{x1:.1f} {y1:.1f}")
    return f'<path d="{" ".join(d)}" fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round"/>'


def ach_hits(big):
    if not big:
        emblem = f"""{mini_clock(102, 92, 30, 300)}
{burst_lines(102, 92, 38, 48, 8, CYAN_L, 4, 22.5)}
{shot(62, 62, 12)}"""
        return badge("cool", emblem, "100")
    emblem = f"""<circle cx="96" cy="86" r="54" fill="url(#warm_glow)"/>
{burst_lines(96, 86, 36, 52, 12, AMBER_L, 5)}
{mini_clock(96, 86, 30, 30, active=True)}
{shot(60, 54, 11)}{shot(136, 60, 9)}{shot(126, 122, 8)}
{sparkle(66, 116, 8)}"""
    return badge("gold", emblem, "9000", rays_behind=True)


def ach_stars(big):
    if not big:
        return badge("cool", gold_star(96, 88, 36), "50")
    emblem = (gold_star(66, 96, 22, -14) + gold_star(126, 96, 22, 14) + gold_star(96, 80, 32) +
              sparkle(130, 50, 7))
    return badge("gold", emblem, "450", rays_behind=True)


def ach_survival():
    loop = "M96 86 C110 62 138 62 138 86 C138 110 110 110 96 86 C82 62 54 62 54 86 C54 110 82 110 96 86 Z"
    emblem = f"""<path d="{loop}" fill="none" stroke="#5a2418" stroke-width="17" stroke-linejoin="round"/>
<path d="{loop}" fill="none" stroke="url(#loop)" stroke-width="11" stroke-linejoin="round"/>
{shot(138, 86, 12)}"""
    return badge("warm", emblem, "100", extra_defs=(linear("loop", [(0, "#fff2c2"), (0.5, AMBER), (1, CORAL)]),))


def ach_locked():
    lock = (f'<path d="M78 84 V72 A18 18 0 0 1 114 72 V84" fill="none" stroke="#8d97bd" stroke-width="10" stroke-linecap="round"/>'
            f'<rect x="68" y="80" width="56" height="42" rx="10" fill="#8d97bd"/>'
            f'<circle cx="96" cy="97" r="6.5" fill="{STEEL_D}"/><rect x="92.5" y="98" width="7" height="13" rx="3" fill="{STEEL_D}"/>')
    return badge("dim", f'<g opacity="0.9">{lock}</g>')


def medal_best():
    defs = art_defs(linear("gem", [(0, CYAN_L), (1, TEAL)]))
    crown = "M18 68 L12 32 L32 48 L48 20 L64 48 L84 32 L78 68 Z"
    body = f"""<circle cx="48" cy="50" r="48" fill="url(#warm_glow)"/>
<path d="{crown}" fill="#9c4a0c" stroke="#9c4a0c" stroke-width="9" stroke-linejoin="round"/>
<rect x="16" y="64" width="64" height="16" rx="5" fill="#9c4a0c" stroke="#9c4a0c" stroke-width="6"/>
<path d="{crown}" fill="url(#gold)" stroke="url(#gold)" stroke-width="3" stroke-linejoin="round"/>
<rect x="16" y="64" width="64" height="16" rx="5" fill="url(#gold)"/>
<rect x="20" y="66" width="56" height="3" rx="1.5" fill="#ffffff" opacity="0.55"/>
<circle cx="12" cy="30" r="6" fill="url(#gold)" stroke="#9c4a0c" stroke-width="3"/>
<circle cx="48" cy="17" r="7" fill="url(#gold)" stroke="#9c4a0c" stroke-width="3"/>
<circle cx="84" cy="30" r="6" fill="url(#gold)" stroke="#9c4a0c" stroke-width="3"/>
<path d="M48 40 L56 52 L48 64 L40 52 Z" fill="url(#gem)" stroke="{TEAL_DD}" stroke-width="2.5" stroke-linejoin="round"/>
<circle cx="28" cy="72" r="3.5" fill="{CORAL_D}"/><circle cx="48" cy="72" r="3.5" fill="{TEAL_D}"/><circle cx="68" cy="72" r="3.5" fill="{CORAL_D}"/>
<ellipse cx="30" cy="52" rx="5" ry="2.5" transform="rotate(-60 30 52)" fill="#ffffff" opacity="0.8"/>"""
    return svg(96, 96, body, defs)


# ---------------------------------------------------------------- the achievement banner
BANNER_BORDER = [112, 60, 112, 50]


def banner():
    # Nine-slice: the tails and rounded ends sit in the side borders; the tails'
    # notches have a straight middle so the banner stretches in height too.
    w, h = 900, 140
    defs = "\n".join([
        linear("face", [(0, "#ffe7a8"), (0.45, AMBER), (1, CORAL)]),
        linear("tail", [(0, CORAL), (1, CORAL_D)]),
    ])
    tails = []
    for mirror in (False, True):
        pts = [(92, 34), (8, 34), (32, 56), (32, 98), (8, 132), (92, 132)]
        if mirror:
            pts = [(w - x, y) for x, y in pts]
        tails.append(f'<path d="{pts_path(pts)}" fill="url(#tail)" stroke="#7a2414" stroke-width="4" stroke-linejoin="round"/>')
    folds = (f'<path d="M72 114 L92 132 L92 114 Z" fill="#5c1a0e"/>'
             f'<path d="M{w - 72} 114 L{w - 92} 132 L{w - 92} 114 Z" fill="#5c1a0e"/>')
    body = f"""{"".join(tails)}
{folds}
<rect x="64" y="22" width="{w - 128}" height="100" rx="22" fill="{CORAL_D}"/>
<rect x="64" y="14" width="{w - 128}" height="100" rx="22" fill="url(#face)"/>
<rect x="65.5" y="15.5" width="{w - 131}" height="97" rx="20.5" fill="none" stroke="#fff1c9" stroke-opacity="0.6" stroke-width="3"/>
<rect x="84" y="22" width="{w - 168}" height="5" rx="2.5" fill="#ffffff" opacity="0.45"/>
<rect x="74" y="30" width="{w - 148}" height="74" rx="14" fill="none" stroke="#ffffff" stroke-opacity="0.3" stroke-width="2" stroke-dasharray="2 10" stroke-linecap="round"/>"""
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- the video break
def break_bg():
    w, h = 960, 540
    rnd = random.Random(29)
    defs = "\n".join([
        linear("sky", [(0, "#0c1a44"), (0.45, "#1a2a6e"), (0.78, "#3a3a86"), (1, "#5a4a8e")]),
        radial("dusk", [(0, "#ffcf7a", 0.6), (0.35, CORAL, 0.28), (1, CORAL, 0)], cx=0.5, cy=0.74, r=0.6),
        linear("hill_far", [(0, "#26307a"), (1, "#161f55")]),
        linear("hill_mid", [(0, "#121c50"), (1, "#0b1238")]),
        linear("hill_near", [(0, "#080e2c"), (1, "#04081a")]),
        radial("deco", [(0, CYAN_L, 0.35), (0.6, CYAN, 0.25), (1, TEAL, 0.6)], fx=0.36, fy=0.3),
        soft_blob_defs(),
    ])
    stars = []
    for _ in range(90):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.6)
        stars.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rnd.choice([0.8, 1, 1.3, 1.7])}" fill="#dbe8ff" '
                     f'opacity="{rnd.uniform(0.15, 0.6) * (1 - y / (h * 0.75)):.2f}"/>')
    bubbles = [deco_bubble(x, y, r, op, d) for x, y, r, op, d in (
        (120, 150, 46, 0.4, 30), (820, 110, 60, 0.38, 300), (690, 250, 26, 0.35, 200),
        (300, 70, 22, 0.35, 120), (520, 170, 16, 0.3, 80))]
    body = f"""<rect width="{w}" height="{h}" fill="url(#sky)"/>
<rect width="{w}" height="{h}" fill="url(#dusk)"/>
<circle cx="220" cy="320" r="260" fill="url(#blob_violet)" opacity="0.12"/>
<circle cx="780" cy="260" r="220" fill="url(#blob_teal)" opacity="0.12"/>
{chr(10).join(stars)}
{chr(10).join(bubbles)}
<path d="M-10 380 Q 140 320 300 360 T 620 350 T 970 340 V550 H-10 Z" fill="url(#hill_far)" opacity="0.9"/>
<path d="M-10 430 Q 180 380 380 420 T 760 410 T 970 400 V550 H-10 Z" fill="url(#hill_mid)"/>
<path d="M-10 480 Q 240 440 480 476 T 970 460 V550 H-10 Z" fill="url(#hill_near)"/>"""
    return svg(w, h, body, defs)


def break_hopper():
    cx, cy, r = 128, 116, 88
    defs = art_defs(linear("wing", [(0, "#ffffff"), (1, CYAN_L)]),
                    linear("foot", [(0, AMBER_L), (0.5, AMBER), (1, CORAL)]))
    wing = "M0 0 C-30 -26 -64 -18 -62 6 C-60 24 -30 26 0 14 Z"
    face_r = 42
    fcx, fcy = cx, cy + 30
    ticks = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{3.2 if i % 3 == 0 else 1.8}" fill="{TEAL}"/>'
                    for i, (x, y) in enumerate(polar(fcx, fcy, face_r * 0.8, i * 30) for i in range(12)))
    h1 = polar(fcx, fcy, 24, 300)
    h2 = polar(fcx, fcy, 30, 60)
    eyes = "".join(f"""<ellipse cx="{x}" cy="72" rx="11" ry="14" fill="{INK}"/>
<circle cx="{x + 4}" cy="66" r="4.5" fill="#ffffff"/>
<circle cx="{x - 3}" cy="78" r="2" fill="#ffffff" opacity="0.7"/>""" for x in (100, 156))
    wings = "".join(f"""<g transform="translate({x} {cy - 14}) scale({side * 0.75} 0.75) rotate(25)">
<path d="{wing}" fill="{TEAL_D}" stroke="{TEAL_D}" stroke-width="10" stroke-linejoin="round"/>
<path d="{wing}" fill="url(#wing)"/>
<path d="M-8 4 C-24 -6 -40 -6 -50 2" fill="none" stroke="{CYAN}" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/></g>"""
                    for x, side in ((cx - r + 10, 1), (cx + r - 10, -1)))
    body = f"""{wings}
<ellipse cx="98" cy="226" rx="24" ry="13" fill="{CORAL_D}"/>
<ellipse cx="158" cy="226" rx="24" ry="13" fill="{CORAL_D}"/>
<ellipse cx="98" cy="223" rx="21" ry="10" fill="url(#foot)"/>
<ellipse cx="158" cy="223" rx="21" ry="10" fill="url(#foot)"/>
<circle cx="{cx}" cy="{cy}" r="{r + 4}" fill="{TEAL_DD}"/>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#bub)"/>
<path d="{arc_path(cx, cy, r - 10, -72, -14)}" fill="none" stroke="#ffffff" stroke-opacity="0.85" stroke-width="8" stroke-linecap="round"/>
<path d="{arc_path(cx, cy, r - 10, 110, 150)}" fill="none" stroke="{CYAN_L}" stroke-opacity="0.45" stroke-width="5" stroke-linecap="round"/>
{eyes}
<ellipse cx="78" cy="96" rx="11" ry="6" fill="{CORAL}" opacity="0.55"/>
<ellipse cx="178" cy="96" rx="11" ry="6" fill="{CORAL}" opacity="0.55"/>
<circle cx="{fcx}" cy="{fcy}" r="{face_r + 3}" fill="{TEAL_DD}" opacity="0.5"/>
<circle cx="{fcx}" cy="{fcy}" r="{face_r}" fill="url(#dial_light)"/>
{ticks}
<path d="M{h1[0]:.1f} {h1[1]:.1f} L{fcx} {fcy} L{h2[0]:.1f} {h2[1]:.1f}" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>
<circle cx="{fcx}" cy="{fcy}" r="5" fill="{AMBER}"/>"""
    return svg(256, 256, body, defs)


# ---------------------------------------------------------------- manifest
def entry(w, h, ppu, border=None):
    e = {"width": w, "height": h, "ppu": round(ppu, 4)}
    if border:
        e["border"] = border
    return e


def shrunk(e, text, factor):
    """The entry and SVG of a sprite drawn `factor` times its designed size, its world size kept:
    the clocks are designed on a 512 grid but never shown larger than about 220 pixels."""
    head_end = text.index(">") + 1
    w, h = round(e["width"] * factor), round(e["height"] * factor)
    small = dict(e, width=w, height=h, ppu=round(e["ppu"] * factor, 4))
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
    body = text[head_end:text.rindex("</svg>")]
    return small, f'{head}<g transform="scale({factor})">{body}</g></svg>\n'


# Sprites of one group share atlas pages only with each other, so a screen loads the pages of the
# groups it draws: the field, the hazards, the home screen's title, the windows, the records, the
# video break. The rest (buttons, icons, panels, stars) are drawn everywhere.
GROUPS = {
    "field": ["clock_body", "clock_glow", "clock_face", "hand_idle", "hand_active", "point", "trail",
              "light_overlay", "bonus_quick", "bonus_long"] + [f"burst_{i}" for i in range(8)],
    "hazards": ["obstacle_bar", "propeller", "propeller_blade", "laser_emitter", "laser_beam"],
    "home": ["logo"],
    "windows": ["icon_upgrade", "icon_stats", "icon_up_shots", "icon_up_time", "icon_up_speed", "icon_up_size",
                "icon_up_hand", "icon_check", "dot_empty", "dot_check", "tab_on", "tab_off", "pack_10", "pack_50",
                "pack_100", "pack_450", "studio_mark", "info_tap", "info_bar", "info_propeller", "info_laser",
                "info_fade", "info_pulse", "info_stars"],
    "records": ["ach_stars_50", "ach_stars_450", "ach_hits_100", "ach_hits_9000", "ach_survival_100", "ach_locked",
                "medal_best"],
    "break": ["break_bg", "break_hopper"],
}


def sprites():
    out = {}  # name -> (manifest entry, svg text)
    clock = entry(512, 512, CLOCK_PPU)
    out["clock_body"] = (clock, clock_body())
    out["clock_glow"] = (entry(640, 640, 640 / 25), clock_glow())
    out["clock_face"] = (clock, clock_face())
    out["hand_idle"] = (clock, hand(False))
    out["hand_active"] = (clock, hand(True))
    out["point"] = (entry(64, 64, 64), point())
    out["trail"] = (entry(64, 64, 64), trail())
    # A burst keeps the world scale it had under its clock, 40 x the clock's scale squared:
    # 15 units at scale 1 puts its ring round a clock of the campaign's middle size (0.055).
    for i, frame in enumerate(burst_frames()):
        out[f"burst_{i}"] = (entry(256, 256, 256 / 15), frame)
    out["obstacle_bar"] = (entry(512, 64, 128), obstacle_bar())
    out["propeller"] = (entry(512, 512, 128), propeller())
    out["propeller_blade"] = (entry(512, 512, 128), propeller_blade())
    out["laser_emitter"] = (entry(64, 64, 128), laser_emitter())
    out["laser_beam"] = (entry(256, 32, 128), laser_beam())
    out["bg_field"] = (entry(1920, 1080, 108), bg_field())
    out["bg_menu"] = (entry(1920, 1080, 108), bg_menu())
    out["light_overlay"] = (entry(1024, 1024, 102.4), light_overlay())
    out["panel"] = (entry(256, 256, UI_PPU, [48, 48, 48, 56]), panel())
    out["panel_dark"] = (entry(256, 256, UI_PPU, [48, 48, 48, 56]), panel_dark())
    out["button"] = (entry(384, 128, UI_PPU, [60, 56, 60, 56]), button())
    out["button_warm"] = (entry(384, 128, UI_PPU, [60, 56, 60, 56]), button(warm=True))
    out["button_round"] = (entry(192, 192, UI_PPU), button_round())
    out["button_round_warm"] = (entry(192, 192, UI_PPU), button_round(warm=True))
    out["level_button"] = (entry(192, 192, UI_PPU, [44, 44, 44, 52]), level_button())
    out["star_on"] = (entry(128, 128, UI_PPU), star(True))
    out["star_off"] = (entry(128, 128, UI_PPU), star(False))
    out["star_ring"] = (entry(256, 256, UI_PPU), star_ring())
    out["page_dot_on"] = (entry(32, 32, UI_PPU), page_dot(True))
    out["page_dot_off"] = (entry(32, 32, UI_PPU), page_dot(False))
    out["arrow_left"] = (entry(128, 128, UI_PPU), arrow(True))
    out["arrow_right"] = (entry(128, 128, UI_PPU), arrow(False))
    for name, make in ICONS.items():
        out[name] = (entry(128, 128, UI_PPU), make())
    out["logo"] = (entry(1200, 360, UI_PPU), logo())
    for name, make in NEW_ICONS.items():
        out[name] = (entry(128, 128, UI_PPU), make())
    out["dot_empty"] = (entry(48, 48, UI_PPU), dot_empty())
    out["dot_check"] = (entry(48, 48, UI_PPU), dot_check())
    out["tab_on"] = (entry(360, 96, UI_PPU, [44, 40, 44, 40]), tab(True))
    out["tab_off"] = (entry(360, 96, UI_PPU, [44, 40, 44, 40]), tab(False))
    for name, make in (("pack_10", pack_10), ("pack_50", pack_50), ("pack_100", pack_100), ("pack_450", pack_450)):
        out[name] = (entry(256, 256, UI_PPU), make())
    out["studio_mark"] = (entry(256, 256, UI_PPU), studio_mark())
    for name, make in (("info_tap", info_tap), ("info_bar", info_bar), ("info_propeller", info_propeller),
                       ("info_laser", info_laser), ("info_fade", info_fade), ("info_pulse", info_pulse),
                       ("info_stars", info_stars)):
        out[name] = (entry(320, 200, UI_PPU), make())
    for name, make in (("ach_stars_50", lambda: ach_stars(False)), ("ach_stars_450", lambda: ach_stars(True)),
                       ("ach_hits_100", lambda: ach_hits(False)), ("ach_hits_9000", lambda: ach_hits(True)),
                       ("ach_survival_100", ach_survival), ("ach_locked", ach_locked)):
        out[name] = (entry(192, 192, UI_PPU), make())
    out["medal_best"] = (entry(96, 96, UI_PPU), medal_best())
    out["banner"] = (entry(900, 140, UI_PPU, BANNER_BORDER), banner())
    out["break_bg"] = (entry(960, 540, 54), break_bg())
    out["break_hopper"] = (entry(256, 256, UI_PPU), break_hopper())

    out["white"] = (entry(16, 16, UI_PPU), solid("#ffffff"))
    out["fade"] = (entry(16, 16, UI_PPU), solid("#000000"))

    for name in ("clock_body", "clock_glow", "clock_face", "hand_idle", "hand_active", "light_overlay"):
        out[name] = shrunk(*out[name], 0.5)
    for group, names in GROUPS.items():
        for name in names:
            if name in out:
                e, text = out[name]
                out[name] = (dict(e, group=group), text)
    return out


def hand_kept(made):
    """Manifest entries of the sprites kept by hand (listed, with an SVG, but not made here)."""
    path = os.path.join(HERE, "sprites.json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        listed = json.load(f).get("sprites", {})
    return {name: e for name, e in listed.items()
            if name not in made and os.path.exists(os.path.join(HERE, name + ".svg"))}


def main():
    all_sprites = sprites()
    kept = hand_kept(all_sprites)
    for name, (_, text) in all_sprites.items():
        with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)
    manifest = {"sprites": {name: e for name, (e, _) in all_sprites.items()}}
    manifest["sprites"].update(kept)
    for group, names in GROUPS.items():
        for name in names:
            if name in kept:
                manifest["sprites"][name]["group"] = group
    with open(os.path.join(HERE, "sprites.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    print(f"wrote {len(all_sprites)} sprites, kept {len(kept)} listed by hand")


if __name__ == "__main__":
    main()
