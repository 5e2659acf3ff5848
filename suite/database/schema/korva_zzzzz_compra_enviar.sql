-- Sending purchase orders to their suppliers: notification processes, e-mail addresses of
-- entities, the suppliers' contact and send-form columns, and the purchase parameters.

-- A notification process (2: purchase orders) with its default sender and the largest
-- attachment, in whole megabytes, that its e-mails may carry.
CREATE TABLE KORVA.PROCESSO_NOTIFICACAO (
  ID_PROCESSO_NOTIFICACAO  NUMBER(10) NOT NULL,
  DESCRICAO                VARCHAR2(100),
  REMETENTE_DEFAULT        VARCHAR2(200),
  TAMANHO_MAXIMO_ANEXO     NUMBER(10),
  CONSTRAINT PK_PROCESSO_NOTIFICACAO PRIMARY KEY (ID_PROCESSO_NOTIFICACAO)
);

-- The body of an auto text (tags still in it).
ALTER TABLE KORVA.AUTO_TEXTO ADD (MENSAGEM CLOB);

-- E-mail addresses of an entity; TIPO_MAIL 'CP' marks purchasing.
CREATE TABLE KORVA_VEN.ENTIDADE_EMAIL (
  ID_ENTIDADE_EMAIL  NUMBER(10) NOT NULL,
  ID_ENTIDADE        NUMBER(10) NOT NULL,
  EMAIL              VARCHAR2(200),
  TIPO_MAIL          VARCHAR2(2),
  CONSTRAINT PK_ENTIDADE_EMAIL PRIMARY KEY (ID_ENTIDADE_EMAIL)
);

-- Supplier contact data; FORMA_ENVIO_COTACAO: 'F' printed, 'W' web, else e-mail.
ALTER TABLE KORVA_MAT.FORNECEDOR ADD (
  NOME_FANTASIA          VARCHAR2(100),
  E_MAIL                 VARCHAR2(200),
  NOME_VENDEDOR          VARCHAR2(100),
  FORMA_ENVIO_COTACAO    VARCHAR2(1),
  ENDERECO               VARCHAR2(100),
  NUMERO                 VARCHAR2(10),
  CEP                    VARCHAR2(10),
  FONE                   VARCHAR2(30),
  FAX                    VARCHAR2(30),
  INSCRICAO_ESTADUAL     VARCHAR2(20)
);

-- The company's postal code.
ALTER TABLE KORVA_FIS.EMPRESA ADD (CEP VARCHAR2(10));

-- Purchase parameters of a company: the auto text of purchase-order e-mails, the web
-- quotation link, how delivery days are counted ('E' emission, 'A' approval, 'V' today)
-- and how the printed order shows its instalments ('D' due dates, else days).
ALTER TABLE KORVA_MAT.PARAMETRO_MATERIAIS ADD (
  ID_AUTO_TEXTO_ORDEM_COMPRA     NUMBER(10),
  LINK_COTACAO_WEB               VARCHAR2(200),
  METODO_CALC_PRAZO_ENTREGA_OC   VARCHAR2(1),
  IMPRIME_PRAZO_PGTO_OC          VARCHAR2(1),
  FORMATO_CONDICAO_PAGAMENTO     NUMBER(1) DEFAULT 0
);
