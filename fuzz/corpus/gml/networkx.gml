graph [
  node [
    id 0
    label "a"
    x 0
    y 0
  ]
  node [
    id 1
    label "b"
    x 100
    y 50.5
  ]
  node [
    id 2
    label "c"
    x 200
    y 0
  ]
  node [
    id 3
    label "d"
    x 100
    y -80
  ]
  node [
    id 4
    label "e"
    x 300
    y 60
  ]
  node [
    id 5
    label "f"
    x 400
    y 0
  ]
  edge [
    source 0
    target 1
    weight 10
  ]
  edge [
    source 0
    target 3
    weight 4
  ]
  edge [
    source 1
    target 2
    weight 10
  ]
  edge [
    source 1
    target 4
    weight 12.5
  ]
  edge [
    source 2
    target 3
    weight 30
  ]
  edge [
    source 2
    target 5
    weight 50
  ]
  edge [
    source 3
    target 5
    weight 100
  ]
  edge [
    source 4
    target 5
    weight 12
  ]
]
