# Writes a header of static_asserts that tie every terminal the grammar
# declares (Bison's TOK_ numbers in the generated header) to the token number
# the rest of the compiler uses under the same name (syntax/tokens.h).
# Run with -DHEADER=<Bison's header> -DGRAMMAR=<grammar.y> -DOUT=<header to write>.
cmake_minimum_required(VERSION 3.20)
# Names only for precedence (%precedence NAME) are no tokens of the scanner.
file(STRINGS ${GRAMMAR} precedence_lines REGEX "^%precedence[ \t]+[A-Za-z0-9_]+[ \t]*$")
set(precedence_only "")
foreach(line ${precedence_lines})
  string(REGEX REPLACE "^%precedence[ \t]+([A-Za-z0-9_]+).*$" "\\1" name "${line}")
  list(APPEND precedence_only ${name})
endforeach()
file(STRINGS ${HEADER} lines REGEX "^[ \t]*TOK_[A-Za-z0-9_]+ = -?[0-9]+")
set(text "// Generated from the grammar's header: each terminal has the token number of its name.\n#pragma once\n")
set(count 0)
foreach(line ${lines})
  string(REGEX REPLACE "^[ \t]*TOK_([A-Za-z0-9_]+) = .*$" "\\1" name "${line}")
  # Bison's own terminals have their counterparts under other names.
  if(name MATCHES "^YY" OR name IN_LIST precedence_only)
    continue()
  endif()
  string(APPEND text "static_assert(int(TOK_${name}) == int(${name}), \"token ${name} differs between the grammar and tokens.h\");\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "No terminals found in ${HEADER}")
endif()
string(APPEND text "static_assert(int(TOK_YYEOF) == int(TOKEN_EOF) && int(TOK_YYerror) == int(ERRORTOKEN), \"end and error tokens\");\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
