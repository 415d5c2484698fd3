/// @file
/// The VX graphics library: a window with a drawing surface, drawn on in
/// inches from the lower-left corner (x to the right, y upward), angles in
/// degrees counterclockwise from +x.
///
/// The drawing is 7 x 4 inches unless RequestWindowSize asks otherwise, at
/// 72 pixels per inch (fewer when the drawing would not fit the desktop).
/// Drawing goes to an off-screen surface; it is shown at RefreshDisplay,
/// Pause, the pointer waits, and while the program waits for console input.
/// Without a display the window is off-screen: everything is drawn, saved
/// and measured as usual, but nothing is shown.
///
/// Every operation below needs InitGraphics first unless it says otherwise;
/// before it, it ends the program through FatalError with "InitGraphics has
/// not been called". Every other broken precondition ends the program the
/// same way, with the message given under "Fatal errors". Strings are byte
/// strings and end at their first NUL byte. Running out of memory inside any
/// operation ends the program with "Internal error: Out of memory".
///
/// Threads: every operation may be called from any thread, and from several
/// at once. Each runs whole under the library's lock, so interleaved calls
/// have the effect of those calls in some order; what order is up to the
/// threads (one thread's filled region or saved state is the whole
/// library's, so a program that shares them between threads orders them
/// itself). The waits (Pause, AwaitPointerPress, AwaitPointerRelease, the
/// flush of RefreshDisplay) give the lock up while they wait, so the other
/// threads go on meanwhile.
#pragma once

#include <string>

// ---- The window

/// Opens the graphics window, or, when it is open, starts the drawing
/// afresh.
///
/// The first call opens the window (caption "Graphics Window", menus File,
/// Edit and Help) with a white drawing of the requested size, placed above
/// the terminal. A later call erases the drawing and resets the current
/// point to (0, 0), erase and XOR modes to off, the region in progress, the
/// saved states and the font (Arial, size 12, plain); the current colour
/// stays. When the window cannot be made (its thread does not start, or
/// does not answer within 3 seconds) a warning box "InitGraphics(): Unable
/// to create the graphics window, because ..." is shown and the library
/// stays closed. Needs the console host (a program linked with vx::program).
/// @par Fatal errors
/// - "VX Libraries were not initialized properly.\n\nMost likely, you
///   created your project as \"Win32 Console Application\" instead of
///   \"Win32 Application\".  You must use \"Win32 Application\" for ZIZar
///   programs." when the console host's start-up did not run (the program
///   links vx::vx without vx::program).
/// - "Internal error: Can't create offscreen bitmap" when there is no
///   memory for the drawing surface.
/// @par The window's menus (docs/reference/GraphicsMenu.vxdraw)
/// @image html GraphicsMenu.png
void InitGraphics();

/// Asks for the size of the drawing. Works without InitGraphics, and only
/// before the first InitGraphics; later calls change nothing.
///
/// A drawing larger than the desktop keeps its size in inches and gets fewer
/// pixels per inch, so that the window fits; one smaller than a pixel gets
/// one pixel.
/// @param widthInches the drawing's width in inches (default 7).
/// @param heightInches the drawing's height in inches (default 4).
/// @par Fatal errors
/// - "RequestWindowSize: Width and height must be positive numbers of
///   inches" for a size of 0, a negative, infinite or NaN one (before or
///   after InitGraphics).
void RequestWindowSize(double widthInches, double heightInches);

/// Shows everything drawn so far in the window.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
void RefreshDisplay();

/// Sets the window's title. Works without InitGraphics; the first
/// InitGraphics then replaces the title with "Graphics Window". At the
/// console host's exit prompt the title becomes "Press [Enter] to exit".
/// @param title the caption, a byte string in code page 1252 (as text is;
///   the window manager is given it as UTF-8).
void SetGraphicsTitle(std::string title);

/// Reads the window's title. Works without InitGraphics.
/// @return the title last set, "Graphics Window" after the first
///   InitGraphics until another is set, "" before either.
std::string GraphicsTitle();

/// Writes the drawing surface, as it is at this moment, to a file: a PNG
/// when the name ends in ".png" (in either letter case), otherwise a 24-bit
/// bitmap (BMP, rows bottom-up), as the window's File > Save picture...
/// writes it. An existing file is replaced once the new one is complete.
/// @param path the file's name, used as given (no extension is added).
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "SaveGraphicsPicture: cannot write the file PATH." when the file
///   cannot be opened or written.
void SaveGraphicsPicture(std::string path);

/// Closes the window and ends the program with exit status 1, without the
/// exit prompt. Does not return.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
[[noreturn]] void QuitGraphics();

// ---- The pointer and the display

/// The pointer's horizontal position over the window.
/// @return the x of the last position the pointer had over the drawing, in
///   inches from its left edge; 0 until the pointer has been over it.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
double PointerX();

/// The pointer's vertical position over the window.
/// @return the y of the last position the pointer had over the drawing, in
///   inches from its bottom edge.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
double PointerY();

/// Tells whether a mouse button is down.
/// @return true while the left, middle or right button is held down over
///   the window.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
bool IsPointerPressed();

/// Shows the drawing, then waits until a mouse button is down over the
/// window (at once when one already is). A quick click, pressed and
/// released again while the wait runs, ends it too. Without a display no
/// button can change, so the wait ends the program instead of hanging it.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "AwaitPointerPress cannot wait without a display: there is no pointer
///   to press." without a display.
void AwaitPointerPress();

/// Shows the drawing, then waits until no mouse button is down (at once
/// when none is, as always without a display). A release followed at once
/// by a new press, while the wait runs, ends it too.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
void AwaitPointerRelease();

/// Tells whether the display shows colour.
/// @return true when the display shows at least 16 colours, and for the
///   off-screen window.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
bool DisplayShowsColor();

/// The library's nominal resolution. Works without InitGraphics.
/// @return 72, in pixels per inch: the scale of a drawing that fits the
///   desktop.
double NominalResolution();

/// The desktop's width. Works without InitGraphics.
/// @return the width of the desktop in pixels divided by 72, in inches
///   (26.67 for the off-screen window's 1920 pixels).
double DesktopWidthInches();

/// The desktop's height. Works without InitGraphics.
/// @return the height of the desktop in pixels divided by 72, in inches
///   (15 for the off-screen window's 1080 pixels).
double DesktopHeightInches();

// ---- Pen, lines and arcs

/// Moves the current point without drawing.
///
/// Inside a filled region, before its first line or arc, this sets where
/// the outline starts; after one, the outline is broken and the next line or
/// arc ends the program.
/// @param x the new x, in inches from the drawing's left edge.
/// @param y the new y, in inches from the drawing's bottom edge.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "PositionPen: Coordinates must be numbers" when x or y is NaN.
/// @par Example (docs/reference/StrokeLine.vxdraw)
/// @verbinclude StrokeLine.vxdraw
/// @image html StrokeLine.png
void PositionPen(double x, double y);

/// Draws a straight line from the current point, which moves to its end.
///
/// The line sets its first pixel and not its last. Inside a filled region it
/// draws nothing and adds to the outline instead.
/// @param dx the line's extent to the right, in inches (negative: to the
///   left).
/// @param dy the line's extent upward, in inches (negative: downward).
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Region segments must be contiguous" inside a filled region after
///   PositionPen moved the pen away from the outline.
/// - "StrokeLine: Lengths must be numbers" when dx or dy is NaN, or the
///   line's end would be (an infinite length from an infinite position).
/// @par Example (docs/reference/StrokeLine.vxdraw)
/// @verbinclude StrokeLine.vxdraw
/// @image html StrokeLine.png
void StrokeLine(double dx, double dy);

/// Draws an arc of a circle that passes through the current point, which
/// moves to the arc's end; StrokeEllipseArc with both radii equal.
/// @param radius the circle's radius, in inches.
/// @param startDegrees where the current point lies on the circle, in
///   degrees counterclockwise from +x as seen from the centre (0: the centre
///   is to the left of the current point).
/// @param sweepDegrees how far the arc runs, in degrees: counterclockwise
///   when positive, clockwise when negative; 0 draws the whole circle and
///   leaves the current point where it is.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Region segments must be contiguous" inside a filled region after
///   PositionPen moved the pen away from the outline.
/// - "StrokeArc: Radius and angles must be numbers" when one of them is
///   NaN; an infinite radius ends it as in StrokeEllipseArc.
/// @par Example (docs/reference/StrokeArc.vxdraw)
/// @verbinclude StrokeArc.vxdraw
/// @image html StrokeArc.png
void StrokeArc(double radius, double startDegrees, double sweepDegrees);

/// Draws an arc of an ellipse with axes along x and y that passes through
/// the current point, which moves to the arc's end.
///
/// Inside a filled region it draws nothing and adds to the outline instead.
/// @param radiusX the half-axis along x, in inches.
/// @param radiusY the half-axis along y, in inches.
/// @param startDegrees the current point's angle on the ellipse, in degrees
///   counterclockwise from +x as seen from the centre.
/// @param sweepDegrees how far the arc runs, in degrees: counterclockwise
///   when positive, clockwise when negative; 0 draws the whole ellipse, more
///   than 360 draws it whole and then the rest again. In a filled region's
///   outline a sweep past two turns adds only its remainder after whole
///   pairs of turns (which fills alike) and an infinite one a whole turn.
///   However large the radii, the part of the arc that crosses the drawing
///   is drawn.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Region segments must be contiguous" inside a filled region after
///   PositionPen moved the pen away from the outline.
/// - "StrokeEllipseArc: Radii and angles must be numbers" when one of them
///   is NaN, or the centre or the end would be (an infinite radius or
///   start angle). An infinite sweep runs whole turns and leaves the
///   current point where it was.
/// @par Example (docs/reference/StrokeEllipseArc.vxdraw)
/// @verbinclude StrokeEllipseArc.vxdraw
/// @image html StrokeEllipseArc.png
void StrokeEllipseArc(double radiusX, double radiusY, double startDegrees, double sweepDegrees);

/// The current point's x.
/// @return x in inches from the drawing's left edge; 0 after InitGraphics.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
double PenX();

/// The current point's y.
/// @return y in inches from the drawing's bottom edge; 0 after
///   InitGraphics.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
double PenY();

/// The drawing's width.
/// @return the width in inches, as requested (7 by default).
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
double DrawingWidth();

/// The drawing's height.
/// @return the height in inches, as requested (4 by default).
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
double DrawingHeight();

// ---- Filled regions

/// Starts a filled region: the lines and arcs until EndFilledRegion trace an
/// outline instead of drawing. They must follow on from each other (the pen
/// may be positioned only before the first of them); text is refused.
/// @param density the gray of the fill, from 0 (white) to 1 (solid), rounded
///   to one of 0, 0.25, 0.5, 0.75 and 1; the gray is a dot pattern in the
///   current colour.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Region is already in progress" when a region was started and not yet
///   ended.
/// - "Gray scale for regions must be between 0 and 1" for any other
///   density (NaN included).
/// @par Example (docs/reference/StartFilledRegion.vxdraw)
/// @verbinclude StartFilledRegion.vxdraw
/// @image html StartFilledRegion.png
void StartFilledRegion(double density);

/// Fills the outline traced since StartFilledRegion (closed from its last
/// point back to its first) and draws no outline; in erase mode the fill is
/// white.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "EndFilledRegion without StartFilledRegion" when no region is in
///   progress.
/// @par Example (docs/reference/StartFilledRegion.vxdraw)
/// @verbinclude StartFilledRegion.vxdraw
/// @image html StartFilledRegion.png
void EndFilledRegion();

// ---- Drawing modes and pause

/// Turns erase mode on or off: while it is on, lines, arcs, fills and text
/// are drawn in white.
/// @param on true to turn it on.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "You cannot enable Erase mode at the same time as XOR mode." when
///   turning it on while XOR mode is on.
/// @par Example (docs/reference/EnableEraseMode.vxdraw)
/// @verbinclude EnableEraseMode.vxdraw
/// @image html EnableEraseMode.png
void EnableEraseMode(bool on);

/// Tells whether erase mode is on.
/// @return true while erase mode is on.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
bool IsEraseModeEnabled();

/// Turns XOR mode on or off: while it is on, every pixel drawn becomes the
/// complement of the colour XOR the pixel, so that drawing the same thing
/// twice leaves the drawing as it was (the way to animate).
/// @param on true to turn it on.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "You cannot enable XOR mode at the same time as Erase mode." when
///   turning it on while erase mode is on.
/// @par Example (docs/reference/EnableXORMode.vxdraw)
/// @verbinclude EnableXORMode.vxdraw
/// @image html EnableXORMode.png
void EnableXORMode(bool on);

/// Tells whether XOR mode is on.
/// @return true while XOR mode is on.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
bool IsXORModeEnabled();

/// Shows the drawing, then waits.
/// @param seconds how long to wait, in seconds, to the millisecond below;
///   0 only lets other threads run. However large, it is waited for (an
///   infinite time for ever).
/// @par Fatal errors
/// - "Pause called with negative number " followed by the number (as
///   FormatReal writes it) for a negative time or NaN ("nan"), checked
///   first.
/// - "InitGraphics has not been called" before InitGraphics.
void Pause(double seconds);

// ---- Colours

/// Defines a colour, or redefines one of that name, for UseColor.
///
/// The standard colours are Black, Dark Gray, Gray, Light Gray, White,
/// Brown, Red, Orange, Yellow, Green, Blue, Violet, Magenta and Cyan.
/// Drawing with a redefined colour uses its new intensities.
/// @param name the colour's name; letter case does not matter.
/// @param red the red intensity, from 0 to 1.
/// @param green the green intensity, from 0 to 1.
/// @param blue the blue intensity, from 0 to 1.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "DefineColor: All color intensities must be between 0 and 1" when an
///   intensity is outside 0 to 1 or NaN.
/// @par Example (docs/reference/UseColor.vxdraw)
/// @verbinclude UseColor.vxdraw
/// @image html UseColor.png
void DefineColor(std::string name, double red, double green, double blue);

/// Makes a defined colour the current colour of lines, arcs, fills and
/// text. The current colour is Black at first.
/// @param name a standard colour or one given to DefineColor; letter case
///   does not matter.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Undefined color: NAME" when no colour has that name.
/// @par Example (docs/reference/UseColor.vxdraw)
/// @verbinclude UseColor.vxdraw
/// @image html UseColor.png
void UseColor(std::string name);

/// The current colour's name.
/// @return the name as it was defined ("Black" at first; "__CUSTOM__" after
///   UseCustomColor).
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
std::string CurrentColorName();

/// Draws from now on in the colour of the given intensities; it is defined
/// under the name "__CUSTOM__", which the next call redefines.
/// @param red the red intensity, from 0 to 1.
/// @param green the green intensity, from 0 to 1.
/// @param blue the blue intensity, from 0 to 1.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "DefineColor: All color intensities must be between 0 and 1" when an
///   intensity is outside 0 to 1 or NaN.
/// @par Example (docs/reference/UseColor.vxdraw)
/// @verbinclude UseColor.vxdraw
/// @image html UseColor.png
void UseCustomColor(double red, double green, double blue);

// ---- Saved states

/// Saves the current point, the font (face, size, style), erase and XOR
/// modes and the current colour on a stack, for RestoreGraphicsState. The
/// filled region in progress is not part of it.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// @par Example (docs/reference/SaveGraphicsState.vxdraw)
/// @verbinclude SaveGraphicsState.vxdraw
/// @image html SaveGraphicsState.png
void SaveGraphicsState();

/// Makes the state saved last current again and takes it off the stack
/// (last saved, first restored). A colour comes back by its name, with its
/// intensities at the time of the restore.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "RestoreGraphicsState called before SaveGraphicsState" when nothing is
///   saved (InitGraphics empties the stack).
/// @par Example (docs/reference/SaveGraphicsState.vxdraw)
/// @verbinclude SaveGraphicsState.vxdraw
/// @image html SaveGraphicsState.png
void RestoreGraphicsState();

// ---- Text and pictures
//
// Text is a byte string in the Windows code page 1252, one byte per
// character (0x80 is the euro sign, 0x93 and 0x94 the curly quotes; the
// five bytes the code page leaves undefined are control characters), drawn
// with its baseline at the current point's height and its left edge at the
// current point. Every glyph is drawn whole, also where it reaches past the
// text's width (an italic f) or left of its start (a j's tail). Sizes are
// character heights in pixels; the font metrics are in inches. A face the
// system lacks is refused: the selection then changes nothing. Fonts once
// made are kept for reuse, the least recently used given up first, so
// memory stays bounded whatever sizes a program selects.

/// Style bit for SelectTextStyle: bold.
inline constexpr int BoldStyle = 1;
/// Style bit for SelectTextStyle: italic.
inline constexpr int ItalicStyle = 2;

/// Selects the face of the text drawn from now on, keeping size and style.
/// A face the system lacks changes nothing.
/// @param name the face's name, such as "Arial", "Times New Roman",
///   "Courier New" (Arial at first); letter case does not matter.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// @par Example (docs/reference/SelectTypeface.vxdraw)
/// @verbinclude SelectTypeface.vxdraw
/// @image html SelectTypeface.png
void SelectTypeface(std::string name);

/// Selects the size of the text drawn from now on, keeping face and style.
/// @param size the character height in pixels (12 at first); a size beyond
///   4096 pixels changes nothing.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// @par Example (docs/reference/SelectTextSize.vxdraw)
/// @verbinclude SelectTextSize.vxdraw
/// @image html SelectTextSize.png
void SelectTextSize(int size);

/// Selects the style of the text drawn from now on, keeping face and size.
/// @param style 0 (plain, at first), BoldStyle, ItalicStyle, or both ORed
///   together.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// @par Example (docs/reference/SelectTextStyle.vxdraw)
/// @verbinclude SelectTextStyle.vxdraw
/// @image html SelectTextStyle.png
void SelectTextStyle(int style);

/// The current face.
/// @return the name last selected with success, as the program spelled it
///   ("Arial" at first).
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
std::string CurrentTypeface();

/// The current size.
/// @return the character height in pixels that the face delivered for the
///   size selected.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
int CurrentTextSize();

/// The current style.
/// @return the style bits last selected with success (BoldStyle,
///   ItalicStyle).
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
int CurrentTextStyle();

/// How far the current font reaches above the baseline.
/// @return the ascent in inches.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Internal error: No font is available for text" when the system has
///   no font at all.
double TypefaceAscent();

/// How far the current font reaches below the baseline.
/// @return the descent in inches.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Internal error: No font is available for text" when the system has
///   no font at all.
double TypefaceDescent();

/// The distance between the baselines of two lines of the current font.
/// @return the line height in inches.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Internal error: No font is available for text" when the system has
///   no font at all.
double TypefaceLineHeight();

/// Measures text in the current font; draws nothing.
/// @param text the text, code page 1252 bytes.
/// @return its width in inches: how far PutText would move the current
///   point.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Internal error: No font is available for text" when the system has
///   no font at all.
/// - "Internal error: Text size calculation failed" when the text would
///   reach beyond the pixel coordinates the library can hold.
/// @par Example (docs/reference/PutText.vxdraw)
/// @verbinclude PutText.vxdraw
/// @image html PutText.png
double MeasureText(std::string text);

/// Draws text at the current point in the current font and colour, and
/// moves the point right by its width.
/// @param text the text, code page 1252 bytes.
/// @par Fatal errors
/// - "InitGraphics has not been called" before InitGraphics.
/// - "Text strings are illegal inside a region" while a filled region is in
///   progress.
/// - "Internal error: No font is available for text" when the system has
///   no font at all.
/// - "Internal error: Text size calculation failed" when the text would
///   reach beyond the pixel coordinates the library can hold.
/// @par Example (docs/reference/PutText.vxdraw)
/// @verbinclude PutText.vxdraw
/// @image html PutText.png
void PutText(std::string text);

// Pictures are files (uncompressed BMP, PNG, JPEG, GIF's first frame) in
// the folder "pictures" under the current directory, drawn pixel for pixel
// with their lower-left corner at the current point; the current point does
// not move. A name may hold sub-folders, separated by "\" or "/". Messages
// show the file as "pictures\NAME", NAME as given. Measuring reads only the
// picture's header; drawing reads it whole.

/// Draws a picture file with its lower-left corner at the current point,
/// pixel for pixel (transparent pixels let the drawing show through); the
/// current point does not move. The file is read before InitGraphics is
/// checked.
/// @param name the file's name in the folder "pictures" under the current
///   directory, such as "landscape.png".
/// @par Fatal errors
/// - "The picture pictures\NAME could not be loaded." when the file cannot
///   be opened.
/// - "The picture pictures\NAME is empty." when its size cannot be told.
/// - "The picture pictures\NAME could not be read." when reading it fails.
/// - "Not enough memory to load picture file NAME." when it is too large.
/// - "Could not load the picture: NAME." when its contents are not a picture
///   the library can decode: of another kind, damaged, cut short, claiming
///   more pixels than the file holds, or wider or higher than 16384 pixels.
/// - "InitGraphics has not been called" before InitGraphics.
/// @par Example (docs/reference/ShowPicture.vxdraw)
/// @verbinclude ShowPicture.vxdraw
/// @image html ShowPicture.png
void ShowPicture(std::string name);

/// Measures a picture file's width. Works without InitGraphics, at 72
/// pixels per inch.
/// @param name the file's name in the folder "pictures" under the current
///   directory.
/// @return the width in inches: its pixels divided by the drawing's pixels
///   per inch.
/// @par Fatal errors
/// - the messages of ShowPicture for a file that cannot be loaded or
///   decoded ("The picture pictures\NAME could not be loaded.", ...).
double MeasurePictureWidth(std::string name);

/// Measures a picture file's height. Works without InitGraphics, at 72
/// pixels per inch.
/// @param name the file's name in the folder "pictures" under the current
///   directory.
/// @return the height in inches: its pixels divided by the drawing's pixels
///   per inch.
/// @par Fatal errors
/// - the messages of ShowPicture for a file that cannot be loaded or
///   decoded ("The picture pictures\NAME could not be loaded.", ...).
double MeasurePictureHeight(std::string name);
