#!/usr/bin/python3
"""Makes every embedded picture and text under assets/data/. Running it again gives the
same bytes: all randomness is seeded and nothing depends on the clock.

Usage: tools/art/generate.py [output folder]   (default: assets/data)"""

import os
import sys

import fonts
import logo
import menu_page
import scenery
import screens
import texts
import winged_figure
from bmp_writer import writeBmp

PICTURES = {
    "menuPagePicture": menu_page.makeMenuPagePicture,
    "skyPicture": scenery.makeSkyPicture,
    "grassPicture1": lambda: scenery.makeGrassPicture(1),
    "grassPicture2": lambda: scenery.makeGrassPicture(2),
    "grassPicture3": lambda: scenery.makeGrassPicture(3),
    "landscapePicture": scenery.makeLandscapePicture,
    "logoPicture": logo.makeLogoPicture,
    "bigFontPicture": fonts.makeBigFontPicture,
    "menuLinePicture": screens.makeMenuLinePicture,
    "roleFontPicture": fonts.makeRoleFontPicture,
    "extraFontPicture": fonts.makeExtraFontPicture,
    "guestFontPicture": fonts.makeGuestFontPicture,
    "documentFontPicture": fonts.makeDocumentFontPicture,
    "wingedFigurePicture": winged_figure.makeWingedFigurePicture,
    "welcomeCaptionPicture": screens.makeWelcomeCaptionPicture,
    "coderCreditPicture": screens.makeCoderCreditPicture,
    "bootScreenPicture": screens.makeBootScreenPicture,
    "startScreenPicture": screens.makeStartScreenPicture,
}
TEXTS = {
    "namePieces": texts.namePieces,
    "roleText": texts.roleText,
    "guestPieces": texts.guestPieces,
    "extraTextBlock": texts.extraTextBlock,
    "documentTextBlock": texts.documentTextBlock,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "data")
    os.makedirs(output, exist_ok=True)
    for name, make in PICTURES.items():
        image, bitsPerPixel, palette = make()
        writeBmp(os.path.join(output, name + ".bmp"), image, bitsPerPixel, palette)
    for name, make in TEXTS.items():
        text = make()
        if not all(32 <= ord(c) <= 126 or c == "\n" for c in text):
            raise ValueError(f"{name} holds a character outside printable ASCII")
        with open(os.path.join(output, name + ".txt"), "w", encoding="ascii", newline="") as file:
            file.write(text)


if __name__ == "__main__":
    main()
