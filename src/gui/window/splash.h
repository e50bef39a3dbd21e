#pragma once

// Shows the splash picture, borderless and centred, for the given time, then closes it.
void showSplash(int milliseconds);
