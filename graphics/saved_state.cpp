// Saving and restoring the graphics state on a stack, and the reset to the
// defaults at start-up and at a repeated InitGraphics.
#include "graphics/graphics_state.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace graphics {

void ResetGraphicsState() {
  GraphicsState& state = State();
  state.penY = 0;
  state.penX = 0;
  state.eraseMode = false;
  state.xorMode = false;
  state.currentTextSize = 12;
  state.currentTextStyle = 0;
  // Unlinked one record at a time: a deep stack must not recurse.
  while (state.savedStateTop) state.savedStateTop = std::move(state.savedStateTop->next);
  state.regionState = NoRegion;
  ApplyFont("Arial", 12, 0);
}

}  // namespace graphics

using namespace graphics;

void SaveGraphicsState() {
  LibraryAccess library;
  RequireGraphics();
  GraphicsState& state = State();
  auto saved = std::make_unique<SavedGraphicsState>();
  saved->x = state.penX;
  saved->y = state.penY;
  saved->typeface = state.currentTypeface;
  saved->textSize = state.currentTextSize;
  saved->textStyle = state.currentTextStyle;
  saved->erase = state.eraseMode;
  saved->xorMode = state.xorMode;
  saved->colorIndex = state.currentColorIndex;
  saved->next = std::move(state.savedStateTop);
  state.savedStateTop = std::move(saved);
}

void RestoreGraphicsState() {
  LibraryAccess library;
  RequireGraphics();
  GraphicsState& state = State();
  if (!state.savedStateTop) FatalError("RestoreGraphicsState called before SaveGraphicsState");
  const SavedGraphicsState& top = *state.savedStateTop;
  state.penX = top.x;
  state.penY = top.y;
  state.currentTypeface = top.typeface;
  state.currentTextStyle = top.textStyle;
  state.currentTextSize = top.textSize;
  state.eraseMode = top.erase;
  state.currentColorIndex = top.colorIndex;
  state.xorMode = top.xorMode;
  ApplyFont(state.currentTypeface, state.currentTextSize, state.currentTextStyle);
  state.savedStateTop = std::move(state.savedStateTop->next);
}
