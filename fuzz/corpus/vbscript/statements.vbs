Option Explicit
Dim a, b
Const K = "k", N = -2
a = xAdd("x", 1) & K
If a = "x1k" Then xLog a Else xLog N
For b = 1 To 3 Step 1 : xLog b * 2.5 : Next
