#pragma once

// Lengths on the WGS 84 ellipsoid, in metres, between points given as longitude and latitude
// in degrees: PROJ's geod_inverse, the same as every GIS measures them, from the osm module
// (not a number when it cannot be loaded; a caller that needs lengths loads it first and says
// why it cannot).
double GeodesicDistance(double lon1, double lat1, double lon2, double lat2);
