"""The document line's message, shown over the winged figure while the module plays.
Only what the document font holds: lower case without q and x, the capitals
A D F I K L M O P S T W, the digits 0 and 1, and ! ' ( ) , . : ?"""

DOCUMENT_MESSAGE = (
    "Welcome aboard!  This is the document of menu disk fifty three from the brinemark crew, "
    "the first with a tracker module on its intro.  The winged figure "
    "behind this line was drawn by Kobo, the module you hear was made by Tam, and the code that "
    "holds it all together is by Wrasse.  Lean back and listen for a while:  this screen stays "
    "as long as you like.  When you have heard enough, press the space bar and the menu itself "
    "will start, with ten new tunes, a big scroller of names, a page that types itself out and "
    "two long scrollers full of news and greetings.  On the menu, press M to change the tune "
    "and escape to leave.  A few words of thanks:  to all our swappers, to the friends who sent "
    "their demos for this disk, and to everyone who still writes real letters.  Fair winds, "
    "and see you on disk 1001 (we are in no hurry)!  Press space to go on..."
)
