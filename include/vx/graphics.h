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
