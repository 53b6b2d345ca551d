// Builds the texts that the scrollers show from the embedded pieces.
