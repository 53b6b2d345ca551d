"""Lines of lettering fitted to a box: smooth stroke letters spread evenly across the
box's width, or doubled pixel letters centred in it."""

from PIL import Image

from pixel_font import CAP_HEIGHT, drawPixelText, pixelTextWidth, strokeMask

GAP_RATIO = 0.3


def strokeLine(image, box, text, colour, stroke, boxRows=CAP_HEIGHT):
    """Draws text in stroke letters whose ink spans box = (left, top, right, bottom),
    inclusive, glyph heights filling it from top to bottom."""
    left, top, right, bottom = box
    width, height = right - left + 1, bottom - top + 1
    count = len(text)
    glyphWidth = int(width / (count + GAP_RATIO * (count - 1)))
    for index, character in enumerate(text):
        if character == " ":
            continue
        x = left + (round(index * (width - glyphWidth) / (count - 1)) if count > 1 else 0)
        image.paste(colour, (x, top), strokeMask(character, glyphWidth, height, stroke, boxRows))


def pixelLineCentred(image, centreX, top, text, colour, scale=2):
    width = pixelTextWidth(text, scale)
    drawPixelText(image, centreX - width // 2, top, text, colour, scale, scale)


def blankPicture(width, height, background=0):
    return Image.new("P", (width, height), background)
