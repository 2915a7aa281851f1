<?xml version="1.0" encoding="utf-8" ?>
<ogr:FeatureCollection
     gml:id="aFeatureCollection"
     xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
     xsi:schemaLocation="http://ogr.maptools.org/ corner.xsd"
     xmlns:ogr="http://ogr.maptools.org/"
     xmlns:gml="http://www.opengis.net/gml/3.2">
  <gml:boundedBy><gml:Envelope srsName="urn:ogc:def:crs:EPSG::32633"><gml:lowerCorner>1000 2000</gml:lowerCorner><gml:upperCorner>1600 2800</gml:upperCorner></gml:Envelope></gml:boundedBy>
                                                                                                                                                                 
  <ogr:featureMember>
    <ogr:roads gml:id="roads.0">
      <gml:boundedBy><gml:Envelope srsName="urn:ogc:def:crs:EPSG::32633"><gml:lowerCorner>1000 2000</gml:lowerCorner><gml:upperCorner>1600 2400</gml:upperCorner></gml:Envelope></gml:boundedBy>
      <ogr:geometryProperty><gml:LineString srsName="urn:ogc:def:crs:EPSG::32633" gml:id="roads.geom.0"><gml:posList>1000 2000 1300 2400 1600 2400</gml:posList></gml:LineString></ogr:geometryProperty>
    </ogr:roads>
  </ogr:featureMember>
  <ogr:featureMember>
    <ogr:roads gml:id="roads.1">
      <gml:boundedBy><gml:Envelope srsName="urn:ogc:def:crs:EPSG::32633"><gml:lowerCorner>1300 2000</gml:lowerCorner><gml:upperCorner>1300 2800</gml:upperCorner></gml:Envelope></gml:boundedBy>
      <ogr:geometryProperty><gml:LineString srsName="urn:ogc:def:crs:EPSG::32633" gml:id="roads.geom.1"><gml:posList>1300 2000 1300 2400 1300 2800</gml:posList></gml:LineString></ogr:geometryProperty>
    </ogr:roads>
  </ogr:featureMember>
</ogr:FeatureCollection>
