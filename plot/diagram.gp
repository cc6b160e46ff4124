# Renders the data of a diagram that `vdw-thermo chart --diagram NAME` writes,
# as OUT.png and OUT.svg.
#
#   gnuplot -c diagram.gp CSV DIAGRAM [OUT [WIDTH,HEIGHT]]
#
# DIAGRAM is hs, ts, ph, pv, pt or zp: what is drawn over what (every point
# of the file holds T, P, V, h, s and x, and on zp Z, so a file may be drawn
# as any of the first five diagrams).
# OUT defaults to diagram-DIAGRAM, the size to 1200,900 pixels. The curves
# are found by the comment line that names each ("# isotherm T=0.9"), in
# whatever number the file has them.

if (ARGC < 2) {
  print "usage: gnuplot -c diagram.gp CSV hs|ts|ph|pv|pt|zp [OUT [WIDTH,HEIGHT]]"
  exit status 2
}
csv = ARG1
diagram = ARG2
out  = (ARGC >= 3 && ARG3 ne "") ? ARG3 : "diagram-".diagram
size = (ARGC >= 4 && ARG4 ne "") ? ARG4 : "1200,900"

# The file's columns, which each diagram picks its axes from; labels go
# upright (0) or along a vertical line (90) where they would crowd.
cT = 1; cP = 2; cV = 3; ch = 4; cs = 5; cZ = 7
logx = 0; logy = 0; isotherm_turn = 0; quality_turn = 0
# A fixed range where the curves reach far beyond what is read: the liquid
# spinodal down to P = -27, isochores up to P = 100.
xrange = ""; yrange = ""
if (diagram eq "hs") {
  cx = cs; cy = ch
  name = "Mollier (h-s) diagram"
  set xlabel "entropy  s / R"
  set ylabel "enthalpy  h / (R T_c)"
} else { if (diagram eq "ts") {
  cx = cs; cy = cT
  name = "T-s diagram"
  set xlabel "entropy  s / R"
  set ylabel "temperature  T / T_c"
} else { if (diagram eq "ph") {
  cx = ch; cy = cP; logy = 1; isotherm_turn = 90
  name = "P-h diagram"
  set xlabel "enthalpy  h / (R T_c)"
  set ylabel "pressure  P / P_c"
} else { if (diagram eq "pv") {
  cx = cV; cy = cP; logx = 1; logy = 1; isotherm_turn = 90; quality_turn = 90
  name = "P-v diagram"
  set xlabel "volume  V / V_c"
  set ylabel "pressure  P / P_c"
} else { if (diagram eq "pt") {
  cx = cT; cy = cP
  xrange = "[0:7]"; yrange = "[-3:10]"
  name = "P-T (phase) diagram"
  set xlabel "temperature  T / T_c"
  set ylabel "pressure  P / P_c"
} else { if (diagram eq "zp") {
  cx = cP; cy = cZ
  xrange = "[0:10]"; yrange = "[0:*]"
  name = "compressibility chart (Z over P)"
  set xlabel "pressure  P / P_c"
  set ylabel "compressibility factor  Z = P V / (R T)"
} else {
  print "unknown diagram '".diagram."': choose hs, ts, ph, pv, pt or zp"
  exit status 2
}}}}}}

set datafile separator ","

# The curves' names, from the comment line before each block: the kind
# (the name's first word) and the value (its last word, as in "T=0.9").
set datafile commentschars "!"
kinds = ""
values = ""
stats csv using (line = strcol(1), line[1:1] eq "#" ? \
  (kinds = kinds." ".word(line, 2), values = values." ".word(line, words(line)), 1) : 0) nooutput
set datafile commentschars "#"

# The blocks of each kind, as lists of indices.
isotherms = ""; isobars = ""; qualities = ""; loops = ""; ties = ""
isochores = ""; isentropes = ""; isenthalps = ""; spinodals = ""; inversion = ""; boyle = ""
do for [i = 1:words(kinds)] {
  kind = word(kinds, i)
  if (kind eq "isotherm") { isotherms = isotherms." ".(i - 1) }
  if (kind eq "isobar") { isobars = isobars." ".(i - 1) }
  if (kind eq "quality") { qualities = qualities." ".(i - 1) }
  if (kind eq "loop") { loops = loops." ".(i - 1) }
  if (kind eq "tie") { ties = ties." ".(i - 1) }
  if (kind eq "isochore") { isochores = isochores." ".(i - 1) }
  if (kind eq "isentrope") { isentropes = isentropes." ".(i - 1) }
  if (kind eq "isenthalp") { isenthalps = isenthalps." ".(i - 1) }
  if (kind eq "spinodal") { spinodals = spinodals." ".(i - 1) }
  if (kind eq "inversion") { inversion = inversion." ".(i - 1) }
  if (kind eq "Boyle") { boyle = boyle." ".(i - 1) }
}
# A plot's "for" over an empty list still reads its first element.
block(list, j) = j <= words(list) ? word(list, j) + 0 : 0
label_of(list, j) = word(values, block(list, j) + 1)

# Isotherms from blue (cold) to red (hot) through darkened greens and
# yellows, so that neighbours differ and every label reads on white.
max(a, b) = a > b ? a : b
hue(j, n) = 0.7 * (1 - (j - 1.0) / max(n - 1, 1))
shade(h) = 0.85 - 0.3 * exp(-((h - 0.2) / 0.1)**2)
colour(j, n) = sprintf("#%06x", hsv2rgb(hue(j, n), 0.95, shade(hue(j, n))))
isotherm_colour(j) = colour(j, words(isotherms))
isobar_colour = "#1b7837"
quality_colour = "#666666"
isochore_colour = "#8c510a"
isentrope_colour = "#01665e"
isenthalp_colour = "#c51b7d"
spinodal_colour = "#b2182b"
inversion_colour = "#542788"
boyle_colour = "#e08214"
# A loop is drawn in the colour of its isotherm.
isotherm_of_loop(j) = sum [k = 1:words(isotherms)] \
  (label_of(isotherms, k) eq label_of(loops, j) ? k : 0)

# The isolines' labels on a white ground, over the lines they cross.
set style textbox opaque noborder margins 1, 1
# Each curve labelled at one end: isotherms at their low-pressure end,
# isobars at their hot end, quality lines at their cold end.
do for [j = 1:words(isotherms)] {
  stats csv index block(isotherms, j) using (lx = column(cx), ly = column(cy)) nooutput
  # On Z-P every isotherm ends at Z = 1 near zero pressure: labelled at its
  # high-pressure start instead, inside the right edge.
  if (diagram eq "zp") {
    stats csv index block(isotherms, j) every ::0::0 using (lx = column(cx), ly = column(cy)) \
      nooutput
    set label label_of(isotherms, j) at lx, ly right offset -0.4, 0 \
      font ",10" tc rgb isotherm_colour(j) boxed front
  } else { if (isotherm_turn) {
    set label label_of(isotherms, j) at lx, ly rotate by 90 right offset 0, -0.4 \
      font ",10" tc rgb isotherm_colour(j) boxed front
  } else {
    set label label_of(isotherms, j) at lx, ly left offset 0.4, 0 \
      font ",10" tc rgb isotherm_colour(j) boxed front
  }}
}
do for [j = 1:words(isobars)] {
  stats csv index block(isobars, j) using (lx = column(cx), ly = column(cy)) nooutput
  set label label_of(isobars, j) at lx, ly left offset 0.3, 0.4 \
    font ",10" tc rgb isobar_colour boxed front
}
do for [j = 1:words(qualities)] {
  stats csv index block(qualities, j) every ::0::0 using (lx = column(cx), ly = column(cy)) nooutput
  if (quality_turn) {
    set label label_of(qualities, j) at lx, ly rotate by 90 right offset 0, -0.4 \
      font ",9" tc rgb quality_colour front
  } else {
    set label label_of(qualities, j) at lx, ly center offset 0, -0.8 \
      font ",9" tc rgb quality_colour front
  }
}
# Isochores, isentropes and isenthalps labelled at their last point.
do for [j = 1:words(isochores)] {
  stats csv index block(isochores, j) using (lx = column(cx), ly = column(cy)) nooutput
  set label label_of(isochores, j) at lx, ly left offset 0.3, 0 \
    font ",10" tc rgb isochore_colour boxed front
}
do for [j = 1:words(isentropes)] {
  stats csv index block(isentropes, j) using (lx = column(cx), ly = column(cy)) nooutput
  set label label_of(isentropes, j) at lx, ly left offset 0.3, 0.4 \
    font ",10" tc rgb isentrope_colour boxed front
}
do for [j = 1:words(isenthalps)] {
  stats csv index block(isenthalps, j) using (lx = column(cx), ly = column(cy)) nooutput
  set label label_of(isenthalps, j) at lx, ly left offset 0.3, 0.4 \
    font ",10" tc rgb isenthalp_colour boxed front
}
stats csv index 2 using (cpx = column(cx), cpy = column(cy)) nooutput
set label "critical point" at cpx, cpy right offset -1, 0.7 font ",11" front
# The saturation pressure of each loop, from its tie line: the areas
# between the two are shaded, above it and below.
psat = ""
do for [j = 1:words(ties)] {
  stats csv index block(ties, j) using (p = column(cP)) nooutput
  psat = psat.sprintf(" %.17g", p)
}
loop_psat(j) = j <= words(psat) ? word(psat, j) + 0 : 0

# Logarithmic axes with tics at 1, 2 and 5 times each power of ten.
if (logx) {
  set logscale x
  set xtics 10 format "%g"
  do for [k = -3:3] { set xtics add (2 * 10.0**k, 5 * 10.0**k) }
}
if (logy) {
  set logscale y
  set ytics 10 format "%g"
  do for [k = -3:3] { set ytics add (2 * 10.0**k, 5 * 10.0**k) }
}
set title name." of the van der Waals fluid, in reduced units" font ",15"
set grid xtics ytics mxtics mytics lt 1 lc rgb "#e0e0e0" lw 1, lt 1 lc rgb "#f0f0f0" lw 1
set border lw 1.2
set tics out nomirror
set mxtics
set mytics
set key outside bottom center horizontal maxrows 2 samplen 3 spacing 1.2 width 1
# Tight ranges, with room for the labels at the curves' ends.
set autoscale fix
set offsets graph 0.03, graph 0.09, graph 0.06, graph 0.09
if (xrange ne "") { set xrange @xrange; set offsets 0, 0, 0, 0 }
if (yrange ne "") { set yrange @yrange }
if (diagram eq "pt") { set xzeroaxis lt 1 lc rgb "#909090" lw 1 }

# The loops' shading only where there are loops: an empty "for" of
# filledcurves would still stretch the range down to zero.
shading = ""
if (words(loops) > 0) {
  shading = 'for [j = 1:words(loops)] csv index block(loops, j) using cx:cy:(loop_psat(j)) '. \
    'with filledcurves above lc rgb "#f4b183" fs transparent solid 0.5 notitle, '. \
    'for [j = 1:words(loops)] csv index block(loops, j) using cx:cy:(loop_psat(j)) '. \
    'with filledcurves below lc rgb "#9dc3e6" fs transparent solid 0.5 notitle, '
}

set terminal pngcairo size @size enhanced font "sans,12"
set output out.".png"
plot @shading \
  for [j = 1:words(qualities)] csv index block(qualities, j) using cx:cy with lines \
    lw 1.2 dt (3, 3) lc rgb quality_colour notitle, \
  for [j = 1:words(isobars)] csv index block(isobars, j) using cx:cy with lines \
    lw 1.6 dt (12, 6) lc rgb isobar_colour notitle, \
  for [j = 1:words(loops)] csv index block(loops, j) using cx:cy with lines \
    lw 1.6 dt (6, 4) lc rgb isotherm_colour(isotherm_of_loop(j)) notitle, \
  for [j = 1:words(isotherms)] csv index block(isotherms, j) using cx:cy with lines \
    lw 1.8 lc rgb isotherm_colour(j) notitle, \
  for [j = 1:words(isochores)] csv index block(isochores, j) using cx:cy with lines \
    lw 1.4 dt (8, 4) lc rgb isochore_colour notitle, \
  for [j = 1:words(isentropes)] csv index block(isentropes, j) using cx:cy with lines \
    lw 1.4 dt (8, 4) lc rgb isentrope_colour notitle, \
  for [j = 1:words(isenthalps)] csv index block(isenthalps, j) using cx:cy with lines \
    lw 1.4 dt (8, 4) lc rgb isenthalp_colour notitle, \
  for [j = 1:words(spinodals)] csv index block(spinodals, j) using cx:cy with lines \
    lw 2.2 dt (4, 3) lc rgb spinodal_colour notitle, \
  for [j = 1:words(inversion)] csv index block(inversion, j) using cx:cy with lines \
    lw 2.2 lc rgb inversion_colour notitle, \
  for [j = 1:words(boyle)] csv index block(boyle, j) using cx:cy with lines \
    lw 2.2 lc rgb boyle_colour notitle, \
  csv index 0 using cx:cy with lines lw 3.5 lc rgb "black" title "saturated liquid and vapour", \
  csv index 1 using cx:cy with lines lw 3.5 lc rgb "black" notitle, \
  csv index 2 using cx:cy with points pt 7 ps 2 lc rgb "black" title "critical point", \
  NaN with lines lw 1.8 lc rgb isotherm_colour(1) \
    title (words(isotherms) > 0 ? "isotherms" : ""), \
  NaN with lines lw 1.6 dt (12, 6) lc rgb isobar_colour \
    title (words(isobars) > 0 ? "isobars" : ""), \
  NaN with lines lw 1.2 dt (3, 3) lc rgb quality_colour \
    title (words(qualities) > 0 ? "lines of constant quality x" : ""), \
  NaN with lines lw 1.6 dt (6, 4) lc rgb "#555555" \
    title (words(loops) > 0 ? "van der Waals loops, and the tie lines" : ""), \
  NaN with filledcurves lc rgb "#c0c0c0" \
    title (words(loops) > 0 ? "that cut them into equal areas" : ""), \
  NaN with lines lw 1.4 dt (8, 4) lc rgb isochore_colour \
    title (words(isochores) > 0 ? "isochores" : ""), \
  NaN with lines lw 1.4 dt (8, 4) lc rgb isentrope_colour \
    title (words(isentropes) > 0 ? "isentropes" : ""), \
  NaN with lines lw 1.4 dt (8, 4) lc rgb isenthalp_colour \
    title (words(isenthalps) > 0 ? "isenthalps" : ""), \
  NaN with lines lw 2.2 dt (4, 3) lc rgb spinodal_colour \
    title (words(spinodals) > 0 ? "spinodals (limits of stability)" : ""), \
  NaN with lines lw 2.2 lc rgb inversion_colour \
    title (words(inversion) > 0 ? "Joule-Thomson inversion curve" : ""), \
  NaN with lines lw 2.2 lc rgb boyle_colour \
    title (words(boyle) > 0 ? "Boyle curve" : "")

set terminal svg size @size dynamic enhanced font "sans,12"
set output out.".svg"
replot

set output
