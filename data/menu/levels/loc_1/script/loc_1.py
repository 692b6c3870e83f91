"""The script of location 1, the module the location's scene "loc_1" binds
when it starts (a scene whose module cannot be imported does not start).

The story's first location is not written yet: this script adds no sub-level
and answers no callback, so the location opens empty."""
