"use strict";
// The live board and the overlay only watch: they open the link and draw.
// A file of its own, not an inline script, so the pages' policy can forbid
// every inline script.
Board.start();
