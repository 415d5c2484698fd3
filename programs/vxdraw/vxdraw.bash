# Bash completion for vxdraw: --watch, -o and its picture (.png or .bmp), the script
# (a file, or - for standard input), and the names of the operations a script
# line starts with, offered for a word that begins with a capital letter.
_vxdraw_operations='
  InitGraphics RequestWindowSize RefreshDisplay SetGraphicsTitle GraphicsTitle SaveGraphicsPicture
  SavePicture QuitGraphics PointerX PointerY IsPointerPressed AwaitPointerPress AwaitPointerRelease
  DisplayShowsColor NominalResolution DesktopWidthInches DesktopHeightInches PositionPen StrokeLine
  StrokeArc StrokeEllipseArc PenX PenY DrawingWidth DrawingHeight StartFilledRegion EndFilledRegion
  EnableEraseMode IsEraseModeEnabled EnableXORMode IsXORModeEnabled Pause DefineColor UseColor
  CurrentColorName UseCustomColor SaveGraphicsState RestoreGraphicsState SelectTypeface
  SelectTextSize SelectTextStyle CurrentTypeface CurrentTextSize CurrentTextStyle TypefaceAscent
  TypefaceDescent TypefaceLineHeight MeasureText PutText ShowPicture MeasurePictureWidth
  MeasurePictureHeight'

_vxdraw() {
  local current=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if [[ $previous == -o ]]; then
    compopt -o filenames 2>/dev/null || true
    mapfile -t COMPREPLY < <(compgen -f -X '!*.[pPbB][nNmM][gGpP]' -- "$current"; compgen -d -- "$current")
    return 0
  fi
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--watch -o -' -- "$current")
    return 0
  fi
  if [[ $current == [A-Z]* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_vxdraw_operations" -- "$current")
  fi
  compopt -o filenames 2>/dev/null || true
  mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$current")
  return 0
}
complete -F _vxdraw vxdraw
