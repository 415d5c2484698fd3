/*
 * Builds the table that ties operation names, given as text, to the functions of the graphics
 * library. Each entry pairs a name with a function's address through Bind, so the function's type
 * comes from its declaration and is not repeated here. The compiler therefore notices when a
 * library function is renamed or removed, but not when the text of a name is misspelled or paired
 * with the wrong function. A new operation needs one more entry in the group it belongs to.
 */
#include "programs/vxdraw/graphics_operations.h"

#include "vx/graphics.h"

namespace vxdraw {

std::vector<Operation> GraphicsOperations() {
  // The names match the functions' own, except that SavePicture is a second name for
  // SaveGraphicsPicture; changing that function changes both. The list is built anew on each call
  // and returned by value, so the caller owns its copy.
  return {
      // The window
      Bind("InitGraphics", &InitGraphics),
      Bind("RequestWindowSize", &RequestWindowSize),
      Bind("RefreshDisplay", &RefreshDisplay),
      Bind("SetGraphicsTitle", &SetGraphicsTitle),
      Bind("GraphicsTitle", &GraphicsTitle),
      Bind("SaveGraphicsPicture", &SaveGraphicsPicture),
      Bind("SavePicture", &SaveGraphicsPicture),
      Bind("QuitGraphics", &QuitGraphics),
      // The pointer and the display
      Bind("PointerX", &PointerX),
      Bind("PointerY", &PointerY),
      Bind("IsPointerPressed", &IsPointerPressed),
      Bind("AwaitPointerPress", &AwaitPointerPress),
      Bind("AwaitPointerRelease", &AwaitPointerRelease),
      Bind("DisplayShowsColor", &DisplayShowsColor),
      Bind("NominalResolution", &NominalResolution),
      Bind("DesktopWidthInches", &DesktopWidthInches),
      Bind("DesktopHeightInches", &DesktopHeightInches),
      // Pen, lines and arcs
      Bind("PositionPen", &PositionPen),
      Bind("StrokeLine", &StrokeLine),
      Bind("StrokeArc", &StrokeArc),
      Bind("StrokeEllipseArc", &StrokeEllipseArc),
      Bind("PenX", &PenX),
      Bind("PenY", &PenY),
      Bind("DrawingWidth", &DrawingWidth),
      Bind("DrawingHeight", &DrawingHeight),
      // Filled regions
      Bind("StartFilledRegion", &StartFilledRegion),
      Bind("EndFilledRegion", &EndFilledRegion),
      // Drawing modes and pause
      Bind("EnableEraseMode", &EnableEraseMode),
      Bind("IsEraseModeEnabled", &IsEraseModeEnabled),
      Bind("EnableXORMode", &EnableXORMode),
      Bind("IsXORModeEnabled", &IsXORModeEnabled),
      Bind("Pause", &Pause),
      // Colours
      Bind("DefineColor", &DefineColor),
      Bind("UseColor", &UseColor),
      Bind("CurrentColorName", &CurrentColorName),
      Bind("UseCustomColor", &UseCustomColor),
      // Saved states
      Bind("SaveGraphicsState", &SaveGraphicsState),
      Bind("RestoreGraphicsState", &RestoreGraphicsState),
      // Text
      Bind("SelectTypeface", &SelectTypeface),
      Bind("SelectTextSize", &SelectTextSize),
      Bind("SelectTextStyle", &SelectTextStyle),
      Bind("CurrentTypeface", &CurrentTypeface),
      Bind("CurrentTextSize", &CurrentTextSize),
      Bind("CurrentTextStyle", &CurrentTextStyle),
      Bind("TypefaceAscent", &TypefaceAscent),
      Bind("TypefaceDescent", &TypefaceDescent),
      Bind("TypefaceLineHeight", &TypefaceLineHeight),
      Bind("MeasureText", &MeasureText),
      Bind("PutText", &PutText),
      // Pictures
      Bind("ShowPicture", &ShowPicture),
      Bind("MeasurePictureWidth", &MeasurePictureWidth),
      Bind("MeasurePictureHeight", &MeasurePictureHeight),
  };
}

}  // namespace vxdraw
