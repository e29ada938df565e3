// Resource numbers of QvTree.
#pragma once

#define IDB_TREE_TOOLBOX 101
#define IDB_TREE_DESIGN_CLOSED 210
#define IDB_TREE_DESIGN_OPEN 211
#define IDB_TREE_DESIGN_LEAF 212
#define IDB_TREE_CHECKBOXES 230
