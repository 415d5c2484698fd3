// The VX graphics library: a window with a drawing surface, drawn on in
// inches from the lower-left corner (x to the right, y upward), angles in
// degrees counterclockwise from +x.
//
// Drawing goes to an off-screen surface; it is shown at RefreshDisplay,
// Pause, the pointer waits, and while the program waits for console input.
// Every operation below needs InitGraphics first unless it says otherwise;
// a broken precondition ends the program through FatalError.
#pragma once

#include <string>

// ---- The window

// Opens the graphics window, or, when it is open, erases the drawing and
// resets the current point, modes, region, saved states and font.
void InitGraphics();
// The size of the drawing in inches; only before the first InitGraphics.
// Works without InitGraphics.
void RequestWindowSize(double widthInches, double heightInches);
// Shows everything drawn so far.
void RefreshDisplay();

// The window's title; both work without InitGraphics.
void SetGraphicsTitle(std::string title);
std::string GraphicsTitle();

// Writes the drawing surface to `path` as a 24-bit bitmap file; a file that
// cannot be written ends the program.
void SaveGraphicsPicture(std::string path);

// Closes the window and ends the program with exit status 1.
[[noreturn]] void QuitGraphics();

// ---- The pointer and the display

double PointerX();
double PointerY();
bool IsPointerPressed();
// Show the drawing, then wait until a button is down (up). Without a display
// no button can change: AwaitPointerPress ends the program with a fatal error
// saying so, and AwaitPointerRelease returns at once (no button is down).
void AwaitPointerPress();
void AwaitPointerRelease();
bool DisplayShowsColor();
// These three work without InitGraphics.
double NominalResolution();
double DesktopWidthInches();
double DesktopHeightInches();

// ---- Pen, lines and arcs

void PositionPen(double x, double y);
void StrokeLine(double dx, double dy);
void StrokeArc(double radius, double startDegrees, double sweepDegrees);
void StrokeEllipseArc(double radiusX, double radiusY, double startDegrees, double sweepDegrees);
double PenX();
double PenY();
double DrawingWidth();
double DrawingHeight();

// ---- Filled regions

// Lines and arcs between these two calls trace an outline instead of
// drawing; EndFilledRegion fills it with a gray of the given density (0 is
// white, 1 solid) in the current colour.
void StartFilledRegion(double density);
void EndFilledRegion();

// ---- Drawing modes and pause

void EnableEraseMode(bool on);
bool IsEraseModeEnabled();
void EnableXORMode(bool on);
bool IsXORModeEnabled();
// Shows the drawing, then waits `seconds`.
void Pause(double seconds);

// ---- Colours

void DefineColor(std::string name, double red, double green, double blue);
void UseColor(std::string name);
std::string CurrentColorName();
void UseCustomColor(double red, double green, double blue);

// ---- Saved states

void SaveGraphicsState();
void RestoreGraphicsState();

// ---- Text and pictures
//
// Text is a byte string in Latin-1, one byte per character, drawn with its
// baseline at the current point's height and its left edge at the current
// point. Sizes are character heights in pixels; the font metrics are in
// inches. A face the system lacks is refused: the selection then changes
// nothing.

// Style bits for SelectTextStyle.
inline constexpr int BoldStyle = 1;
inline constexpr int ItalicStyle = 2;

void SelectTypeface(std::string name);
void SelectTextSize(int size);
void SelectTextStyle(int style);
std::string CurrentTypeface();
int CurrentTextSize();
int CurrentTextStyle();
double TypefaceAscent();
double TypefaceDescent();
double TypefaceLineHeight();
// Width of the text in the current font; draws nothing.
double MeasureText(std::string text);
// Draws the text at the current point and moves the point right by its width.
void PutText(std::string text);

// Pictures are files (BMP, PNG, JPEG, GIF) in the folder "pictures" under
// the current directory, drawn pixel for pixel with their lower-left corner
// at the current point; the current point does not move. A picture that
// cannot be found, read or decoded ends the program. The two measures work
// without InitGraphics (at the nominal resolution).
void ShowPicture(std::string name);
double MeasurePictureWidth(std::string name);
double MeasurePictureHeight(std::string name);
