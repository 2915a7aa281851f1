#pragma once

// Lengths on the WGS 84 ellipsoid, in metres, between points given as longitude and latitude
// in degrees: PROJ's geod_inverse, the same as every GIS measures them.
double GeodesicDistance(double lon1, double lat1, double lon2, double lat2);
