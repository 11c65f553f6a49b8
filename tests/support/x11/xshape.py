#!/usr/bin/env python3
"""Prints the bounding shape of an X window as "x y width height" lines (none printed: no shape set).

The Windows tests run it through Wine to see which pixels of a colour-keyed window the X server really
cuts out: xwininfo reports only the shape's extents.
"""
import ctypes
import ctypes.util
import sys


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


def main():
    window = int(sys.argv[1], 0)
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xext = ctypes.CDLL(ctypes.util.find_library("Xext") or "libXext.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xshape: cannot open the display")
    xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
    xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    count, ordering = ctypes.c_int(0), ctypes.c_int(0)
    rects = xext.XShapeGetRectangles(display, window, 0, ctypes.byref(count), ctypes.byref(ordering))
    for i in range(count.value):
        r = rects[i]
        print(r.x, r.y, r.width, r.height)
    x11.XCloseDisplay(ctypes.c_void_p(display))


main()
