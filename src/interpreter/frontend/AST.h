// The syntax tree that the parser builds: the node classes by family, their source printing,
// checked pointer conversion and the visitor over all nodes.
#ifndef ZARTA_INTERPRETER_AST_H
#define ZARTA_INTERPRETER_AST_H

#include "frontend/ASTBase.h"
#include "frontend/ASTDefinitions.h"
#include "frontend/ASTExpressions.h"
#include "frontend/ASTStatements.h"

#endif
