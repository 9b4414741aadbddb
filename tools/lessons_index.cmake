# SPDX-License-Identifier: MIT
# Writes the web page's index of the lessons, OUT (lessons/index.html of the
# site), from the lessons in LESSONS_DIR: each one's title is its first line, a
# comment ("# TITLE"), and links to the page playing it. A lesson without that
# first line is an error, so that none goes untitled.
#
# usage: cmake -DLESSONS_DIR=DIR -DOUT=FILE -P lessons_index.cmake
get_filename_component(LESSONS_DIR ${LESSONS_DIR} ABSOLUTE)
file(GLOB lessons RELATIVE ${LESSONS_DIR} ${LESSONS_DIR}/*.txt)
list(SORT lessons)
set(items "")
foreach(lesson ${lessons})
  file(STRINGS ${LESSONS_DIR}/${lesson} first LIMIT_COUNT 1 ENCODING UTF-8)
  if(NOT first MATCHES "^#[ \t]*(.*[^ \t])[ \t]*$")
    message(FATAL_ERROR "lessons/${lesson}: the first line is no comment with the lesson's title")
  endif()
  set(title "${CMAKE_MATCH_1}")
  string(REPLACE "&" "&amp;" title "${title}")
  string(REPLACE "<" "&lt;" title "${title}")
  string(REPLACE ">" "&gt;" title "${title}")
  string(APPEND items "<li><a href=\"../index.html?script=lessons/${lesson}\">${title}</a></li>\n")
endforeach()
file(WRITE ${OUT} "<!doctype html>
<html lang=\"pt\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>FieldLab: lições</title>
<style>
  body { margin: 0; padding: 1em; background: #000; color: #fff; font: 22px/1.4 sans-serif; }
  a { color: #9cf; display: inline-block; min-height: 44px; padding: 0.3em 0; }
  ul { list-style: none; padding: 0; }
</style>
</head>
<body>
<h1>Lições</h1>
<ul>
${items}</ul>
<p><a href=\"../index.html\">O FieldLab sem lição</a></p>
</body>
</html>
")
