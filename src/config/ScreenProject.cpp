/*
 * Copies the screen parameters field by field from one CScreenInfo to another, for ScreenProject
 * implementations that apply the window's values; fields that are not listed keep their values in
 * the target.
 */
#include "config/ScreenProject.h"

#include "model/CScreenInfo.h"

namespace kavet {

void CopyScreenParameters(const CScreenInfo& from, CScreenInfo& to)
{
    to.Width = from.Width;
    to.Height = from.Height;
    to.Name = from.Name;
    to.Colors = from.Colors;
    to.ScanMode = from.ScanMode;
    to.OE = from.OE;
    to.DataPolarity = from.DataPolarity;
    to.RowOrder = from.RowOrder;
    to.Controller = from.Controller;
    to.Pixels = from.Pixels;
    to.Mode = from.Mode;
    to.para1Net = from.para1Net;
    to.para1 = from.para1;
    to.para2 = from.para2;
    to.Switch = from.Switch;
    to.Brightness = from.Brightness;
    to.Timing = from.Timing;
    to.ScanFrequency = from.ScanFrequency;
    // The scan table length is copied as it is, not recomputed from the scan mode.
    to.scanTableLength = from.scanTableLength;
}

} // namespace kavet
