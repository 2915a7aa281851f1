// Does nothing: main falls off its end, which returns 0, success.
int main(){}
