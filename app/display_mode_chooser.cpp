// The start screen: star field, music-lit credit line, F1/F2/Escape.
