"""The picture behind the intro's document line: a winged figure in reds and oranges
that fills the frame, the group's name and the disk number in its top-left corner, and
a black band at the foot where the line bobs."""

import math

import numpy
from PIL import Image

from lettering import strokeLine

SHADES = 14
WIDTH, HEIGHT = 640, 400
BAND_TOP = 362
BAYER = numpy.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0


def figurePalette():
    """Black, then fourteen shades from deep red through red and orange to pale orange."""
    stops = [(0.0, (70, 0, 0)), (0.35, (190, 16, 0)), (0.65, (247, 99, 0)), (1.0, (255, 206, 99))]
    colours = [(0, 0, 0)]
    for i in range(SHADES):
        t = i / (SHADES - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0)
                colours.append(tuple(round(a + (b - a) * f) for a, b in zip(c0, c1)))
                break
    return colours


def feather(canvas, xs, ys, root, angle, length, halfWidth, level):
    """Paints one feather: a leaf shape from root along angle, brightest along its shaft
    and darkening to a thin edge, so neighbouring feathers stay apart."""
    dx, dy = math.cos(angle), math.sin(angle)
    u = (xs - root[0]) * dx + (ys - root[1]) * dy
    v = -(xs - root[0]) * dy + (ys - root[1]) * dx
    t = u / length
    profile = halfWidth * numpy.sin(numpy.clip(t, 0, 1) * math.pi) ** 0.55 * (1 - 0.35 * t)
    inside = (t > 0) & (t < 1) & (numpy.abs(v) < profile)
    across = numpy.abs(v) / numpy.maximum(profile, 1e-6)
    value = level * (1.0 - 0.55 * across ** 2) * (1.0 - 0.25 * t)
    canvas[inside] = value[inside]


def wing(canvas, xs, ys, shoulder, side):
    """Three rows of feathers fanned out from the shoulder, long ones at the back."""
    rows = [(11, 250, 18, 0.55, -1.25, 0.45, 40), (10, 170, 20, 0.75, -1.10, 0.55, 24), (9, 95, 17, 0.95, -0.95, 0.60, 10)]
    for count, length, halfWidth, level, start, end, reach in rows:
        for i in range(count):
            f = i / (count - 1)
            angle = start + (end - start) * f
            along = reach + 70 * f
            root = (shoulder[0] + side * along * math.cos(angle * 0.3), shoulder[1] + along * 0.35 * f)
            direction = math.pi - angle if side < 0 else angle
            feather(canvas, xs, ys, root, direction, length * (1.0 - 0.35 * f), halfWidth, level - 0.12 * f)


def ellipseShade(canvas, xs, ys, centre, radii, level):
    """A lit ellipse: light from the upper left."""
    nx = (xs - centre[0]) / radii[0]
    ny = (ys - centre[1]) / radii[1]
    r2 = nx ** 2 + ny ** 2
    inside = r2 < 1
    nz = numpy.sqrt(numpy.clip(1 - r2, 0, 1))
    light = numpy.clip(-0.45 * nx - 0.55 * ny + 0.7 * nz, 0, 1)
    value = level * (0.35 + 0.65 * light)
    canvas[inside] = value[inside]


def makeWingedFigurePicture():
    ys, xs = numpy.mgrid[0:HEIGHT, 0:WIDTH].astype(float)
    canvas = numpy.zeros((HEIGHT, WIDTH))
    centre = (360.0, 170.0)
    halo = numpy.hypot(xs - centre[0], ys - centre[1] + 30)
    canvas[:] = numpy.clip(0.28 - halo / 900, 0, None) * (numpy.abs(halo - 150) < 60)
    for side in (-1, 1):
        wing(canvas, xs, ys, (centre[0] + side * 22, centre[1] - 20), side)
    for i, offset in enumerate((-30, -12, 12, 30, 0)):
        feather(canvas, xs, ys, (centre[0] + offset * 0.3, centre[1] + 70), math.pi / 2 + offset / 120,
                140 - abs(offset), 16, 0.7 - 0.05 * i)
    ellipseShade(canvas, xs, ys, (centre[0], centre[1] + 25), (30, 70), 0.95)
    ellipseShade(canvas, xs, ys, (centre[0], centre[1] - 62), (21, 25), 1.0)
    canvas[BAND_TOP:] = 0
    levels = numpy.where(canvas > 0.02, 1 + numpy.clip(canvas * SHADES + BAYER[ys.astype(int) % 4, xs.astype(int) % 4] - 0.5, 0, SHADES - 1), 0)
    image = Image.fromarray(levels.astype(numpy.uint8), "P")
    image.paste(0, (0, 0, 232, 76))
    strokeLine(image, (14, 12, 217, 37), "BRINEMARK", SHADES, 5)
    strokeLine(image, (14, 46, 113, 65), "CD# 53", SHADES - 3, 4)
    return image, 4, figurePalette()
