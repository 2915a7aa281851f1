graph [
  version 2
  directed 0
  bb "0,0,462.75,176"
  node [
    id 0
    name "a"
    label "Alder"
    graphics [
      x 35.747
      y 98
      w 71.4938
      H 36
    ]
    LabelGraphics [
      text "Alder"
    ]
  ]
  node [
    id 1
    name "b"
    label "Birch"
    graphics [
      x 135.75
      y 148.5
      w 71.4938
      H 36
    ]
    LabelGraphics [
      text "Birch"
    ]
  ]
  node [
    id 2
    name "d"
    label "Dogwood"
    graphics [
      x 135.75
      y 18
      w 107.892
      H 36
    ]
    LabelGraphics [
      text "Dogwood"
    ]
  ]
  node [
    id 3
    name "c"
    label "Cedar"
    graphics [
      x 235.75
      y 98
      w 76.6944
      H 36
    ]
    LabelGraphics [
      text "Cedar"
    ]
  ]
  node [
    id 4
    name "e"
    label "Elm"
    graphics [
      x 335.75
      y 158
      w 58.495
      H 36
    ]
    LabelGraphics [
      text "Elm"
    ]
  ]
  node [
    id 5
    name "f"
    label "Fir"
    graphics [
      x 435.75
      y 98
      w 54
      H 36
    ]
    LabelGraphics [
      text "Fir"
    ]
  ]
  edge [
    id 1
    source 0
    target 1
    label 10
    lp "76.27,130.76"
    weight 10
    graphics [
      Line [
        point [ x 61.24 y 110.87 ]
        point [ x 76.285 y 118.47 ]
        point [ x 95.263 y 128.06 ]
        point [ x 110.3 y 135.65 ]
      ]
    ]
    LabelGraphics [
      text 10
    ]
  ]
  edge [
    id 2
    source 0
    target 2
    label 4
    lp "79.913,66.167"
    weight 4
    graphics [
      Line [
        point [ x 55.028 y 82.575 ]
        point [ x 72.168 y 68.863 ]
        point [ x 97.172 y 48.86 ]
        point [ x 114.8 y 34.758 ]
      ]
    ]
    LabelGraphics [
      text 4
    ]
  ]
  edge [
    id 3
    source 1
    target 3
    label 10
    lp "175.92,115.91"
    weight 10
    graphics [
      Line [
        point [ x 161.24 y 135.63 ]
        point [ x 176.05 y 128.15 ]
        point [ x 194.68 y 118.74 ]
        point [ x 209.6 y 111.2 ]
      ]
    ]
    LabelGraphics [
      text 10
    ]
  ]
  edge [
    id 4
    source 1
    target 4
    label 12.5
    lp "222.99,160.9"
    weight 12.5
    graphics [
      Line [
        point [ x 171.5 y 150.2 ]
        point [ x 210.04 y 152.03 ]
        point [ x 270.66 y 154.91 ]
        point [ x 306.47 y 156.61 ]
      ]
    ]
    LabelGraphics [
      text 12.5
    ]
  ]
  edge [
    id 6
    source 2
    target 3
    label 30
    lp "177.11,66.19"
    weight 30
    graphics [
      Line [
        point [ x 156.95 y 34.966 ]
        point [ x 174.5 y 49.001 ]
        point [ x 199.22 y 68.775 ]
        point [ x 216.27 y 82.415 ]
      ]
    ]
    LabelGraphics [
      text 30
    ]
  ]
  edge [
    id 7
    source 2
    target 5
    label 100
    lp "280.22,67.761"
    weight 100
    graphics [
      Line [
        point [ x 178.09 y 29.292 ]
        point [ x 241.41 y 46.176 ]
        point [ x 358.8 y 77.482 ]
        point [ x 410.35 y 91.229 ]
      ]
    ]
    LabelGraphics [
      text 100
    ]
  ]
  edge [
    id 5
    source 3
    target 5
    label 50
    lp "331.92,105.5"
    weight 50
    graphics [
      Line [
        point [ x 274.31 y 98 ]
        point [ x 313.7 y 98 ]
        point [ x 373.85 y 98 ]
        point [ x 408.53 y 98 ]
      ]
    ]
    LabelGraphics [
      text 50
    ]
  ]
  edge [
    id 8
    source 4
    target 5
    label 12
    lp "376.77,135.18"
    weight 12
    graphics [
      Line [
        point [ x 356.95 y 145.28 ]
        point [ x 374.27 y 134.89 ]
        point [ x 398.57 y 120.31 ]
        point [ x 415.59 y 110.09 ]
      ]
    ]
    LabelGraphics [
      text 12
    ]
  ]
]
