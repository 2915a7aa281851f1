Creator "igraph version 0.10.2 Mon Jan  4 06:38:52 2027"
Version 1
graph
[
  directed 0
  node
  [
    id 0
    name "a"
    label "Alder"
    x 0
    y 0
  ]
  node
  [
    id 1
    name "b"
    label "Birch"
    x 100
    y 50.5
  ]
  node
  [
    id 2
    name "c"
    label "Cedar"
    x 200
    y 0
  ]
  node
  [
    id 3
    name "d"
    label "Dogwood"
    x 100
    y -80
  ]
  node
  [
    id 4
    name "e"
    label "Elm"
    x 300
    y 60
  ]
  node
  [
    id 5
    name "f"
    label "Fir"
    x 400
    y 0
  ]
  edge
  [
    source 1
    target 0
    weight 10
  ]
  edge
  [
    source 2
    target 1
    weight 10
  ]
  edge
  [
    source 3
    target 0
    weight 4
  ]
  edge
  [
    source 3
    target 2
    weight 30
  ]
  edge
  [
    source 5
    target 2
    weight 50
  ]
  edge
  [
    source 4
    target 1
    weight 12.5
  ]
  edge
  [
    source 5
    target 4
    weight 12
  ]
  edge
  [
    source 5
    target 3
    weight 100
  ]
]
