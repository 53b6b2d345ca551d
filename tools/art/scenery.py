"""The main screen's backdrop pictures: the sky with clouds over banded horizon, the
rock pinnacles on their green ground, and three grass strips that tile at 640 pixels."""

import math
import random

from PIL import Image, ImageDraw

SKY_PALETTE = [
    (99, 99, 231),                                     # 0 blue sky
    (255, 255, 255), (222, 222, 239), (181, 181, 214),  # 1-3 cloud whites and greys
    (140, 140, 206),                                    # 4 cloud shadow
    (99, 66, 198), (132, 66, 198),                      # 5-6 purples
    (165, 66, 206), (198, 74, 214),                     # 7-8 magentas
    (222, 115, 222), (239, 165, 231), (255, 206, 239),  # 9-11 pinks to pale pink
]
# The horizon bands from the top down: palette index and height, thinning towards the
# horizon the way a copper gradient does.
SKY_BANDS = [(5, 22), (6, 20), (7, 18), (8, 16), (9, 14), (10, 12), (11, 30)]
GRASS_PALETTES = {
    1: [(0, 165, 0), (0, 99, 0), (0, 132, 0), (0, 198, 0), (0, 231, 0)],
    2: [(0, 198, 0), (0, 165, 0), (0, 231, 0)],
    3: [(0, 231, 0), (0, 198, 0), (0, 165, 0)],
}
LANDSCAPE_PALETTE = [
    (255, 255, 255),                                              # 0 transparent white
    (239, 214, 156), (214, 181, 115), (173, 140, 82), (123, 94, 57),  # 1-4 sand, lit to shaded
    (0, 165, 0), (0, 132, 0), (0, 99, 0),                          # 5-7 ground greens
]
WIDTH = 640


def wrappedPolygon(draw, points, colour):
    """Draws a polygon and its copies one picture width left and right, so that a
    picture that repeats every 640 pixels shows no seam."""
    for shift in (-WIDTH, 0, WIDTH):
        draw.polygon([(x + shift, y) for x, y in points], fill=colour)


def wrappedEllipse(draw, box, colour):
    left, top, right, bottom = box
    for shift in (-WIDTH, 0, WIDTH):
        draw.ellipse([left + shift, top, right + shift, bottom], fill=colour)


def drawCloud(draw, rng, cx, cy, size):
    puffs = [(cx + rng.uniform(-1.6, 1.6) * size, cy + rng.uniform(-0.35, 0.25) * size,
              rng.uniform(0.5, 0.95) * size) for _ in range(7)]
    for colour, dy, grow in ((4, 5, 1.0), (3, 3, 1.0), (2, 1, 0.96), (1, -1, 0.86)):
        for x, y, r in puffs:
            rr = r * grow
            draw.ellipse([x - rr * 1.4, y + dy - rr * 0.7, x + rr * 1.4, y + dy + rr * 0.7], fill=colour)


def makeSkyPicture():
    image = Image.new("P", (639, 281), 0)
    draw = ImageDraw.Draw(image)
    rng = random.Random(53)
    for cx, cy, size in [(70, 34, 17), (250, 22, 12), (420, 52, 20), (585, 26, 13), (160, 96, 11),
                         (330, 118, 9), (520, 110, 12), (40, 140, 8), (610, 150, 7)]:
        drawCloud(draw, rng, cx, cy, size)
    y = 281 - sum(height for _, height in SKY_BANDS)
    previous = 0
    for colour, height in SKY_BANDS:
        draw.rectangle([0, y, 638, y + height - 1], fill=colour)
        # A dithered seam: two rows of checkerboard between neighbouring bands.
        for x in range(639):
            if (x + y) % 2 == 0:
                image.putpixel((x, y), previous)
            if (x + y) % 4 == 0:
                image.putpixel((x, y + 1), previous)
        previous = colour
        y += height
    return image, 4, SKY_PALETTE


def makeGrassPicture(number):
    palette = GRASS_PALETTES[number]
    image = Image.new("P", (WIDTH, 12), 0)
    rng = random.Random(100 + number)
    light = {1: 3, 2: 2, 3: 0}[number]
    lighter = {1: 4, 2: 2, 3: 0}[number]
    dark = {1: 2, 2: 1, 3: 1}[number]
    darker = {1: 1, 2: 1, 3: 2}[number]
    for x in range(WIDTH):
        for y in range(12):
            if rng.random() < 0.18:
                image.putpixel((x, y), dark if rng.random() < 0.7 else darker)
    # Blades: short upright strokes, lit at the tip, each with a shadow beside it.
    for _ in range(150 + 40 * number):
        x = rng.randrange(WIDTH)
        length = rng.randint(3, 9)
        base = rng.randint(6, 11)
        for step in range(length):
            y = base - step
            if 0 <= y < 12:
                image.putpixel((x, y), lighter if step >= length - 2 else light)
                image.putpixel(((x + 1) % WIDTH, y), dark)
    return image, 4, palette


def drawPinnacle(draw, rng, centre, base, height, width):
    """A rock column: a tapering outline, lit on the left and shaded on the right, with
    strata across it."""
    top = base - height
    steps = 12
    leftEdge, rightEdge = [], []
    for i in range(steps + 1):
        t = i / steps
        y = top + t * height
        half = width / 2 * (0.35 + 0.65 * math.sqrt(t)) + rng.uniform(-2, 2)
        leftEdge.append((centre - half, y))
        rightEdge.append((centre + half + rng.uniform(0, 3), y))
    outline = [(centre + rng.uniform(-2, 2), top - 6)] + rightEdge + list(reversed(leftEdge))
    wrappedPolygon(draw, outline, 3)
    lit = [(centre, top - 5)] + [(centre - 0.15 * (centre - x), y) for x, y in leftEdge] + list(reversed(leftEdge))
    wrappedPolygon(draw, lit, 1)
    middle = [(centre - 0.15 * (centre - lx) + 0.0, y) for lx, y in leftEdge]
    band = [(x + width * 0.22, y) for x, y in middle]
    wrappedPolygon(draw, middle + list(reversed(band)), 2)
    shade = [((x * 0.35 + centre * 0.65) + width * 0.22, y) for x, y in rightEdge] + list(reversed(rightEdge))
    wrappedPolygon(draw, shade, 4)
    y = top + rng.randint(8, 14)
    while y < base - 4:
        t = (y - top) / height
        half = width / 2 * (0.35 + 0.65 * math.sqrt(t))
        for shift in (-WIDTH, 0, WIDTH):
            draw.line([(centre - half + 3 + shift, y), (centre + half - 2 + shift, y + rng.randint(-1, 1))], fill=4)
        y += rng.randint(9, 17)


def makeLandscapePicture():
    image = Image.new("P", (WIDTH, 162), 0)
    draw = ImageDraw.Draw(image)
    rng = random.Random(162)
    for centre, height, width in [(40, 96, 46), (118, 140, 60), (205, 78, 40), (262, 120, 52),
                                  (350, 150, 64), (430, 88, 44), (500, 128, 56), (585, 104, 48)]:
        drawPinnacle(draw, rng, centre, 152, height, width)
    # The green ground: a wavy top edge over darker rows, repeating across the seam.
    for x in range(WIDTH):
        edge = 146 + round(2.5 * math.sin(2 * math.pi * x / 80) + 1.5 * math.sin(2 * math.pi * x / 32))
        for y in range(edge, 162):
            colour = 5 if y < edge + 3 else (6 if y < 156 else 7)
            image.putpixel((x, y), colour)
    for _ in range(500):
        x, y = rng.randrange(WIDTH), rng.randint(150, 161)
        if image.getpixel((x, y)) != 0:
            image.putpixel((x, y), rng.choice([5, 6, 7]))
    return image, 4, LANDSCAPE_PALETTE
