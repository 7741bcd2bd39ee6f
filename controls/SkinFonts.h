#pragma once

namespace vornik {

// The skins name Tahoma for their captions and texts. Where the system has
// no font of that family, the metric twin that comes with the
// Windows-compatible font package is registered for this process, so every
// text keeps the width the skin was laid out for. Needs a GUI application;
// calling it again does nothing more.
void AddSkinFonts();

} // namespace vornik
